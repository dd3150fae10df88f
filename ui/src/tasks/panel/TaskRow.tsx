// One row of the task panel: priority edge, check button, the text (edited in
// place on a double click), the row's buttons and its meta line of badges.
import { useEffect, useRef, useState, type MouseEvent as ReactMouseEvent, type PointerEvent as ReactPointerEvent } from 'react';
import type { Task } from '../../engine/protocol';
import type { DueLabel } from '../../engine/protocol';
import { useEditField } from '../../common/useEditField';
import { useT } from '../../i18n';
import { Icon } from '../../common/Icon';
import { optionColor, optionTint } from '../../common/taskFields/taskOps';

export type RowPicker = 'status' | 'priority' | 'due';

export interface TaskRowProps {
  task: Task;
  /** The task's project, named by the drag reference that adds the task to a canvas. */
  projectId: string;
  active: boolean;
  /** The task's section heading, shown under its text; absent without one or with the setting off. */
  section?: string | undefined;
  /** The due badge's label as the engine made it; null without a due date. */
  due: DueLabel | null;
  draggable: boolean;
  dropEdge: 'above' | 'below' | null;
  dragging: boolean;
  onToggle: () => void;
  onReveal: () => void;
  onSaveText: (text: string) => void;
  onOpenPicker: (kind: RowPicker, element: HTMLElement) => void;
  onOpenSettings: (element: HTMLElement) => void;
  onDelete: () => void;
  onContextMenu: (event: ReactMouseEvent) => void;
  onDragStart: (event: ReactPointerEvent) => void;
}

const kDoubleClickMs = 350;

export function TaskRow(props: TaskRowProps) {
  const { task, active, due } = props;
  const { t } = useT();
  const row = useRef<HTMLDivElement | null>(null);
  const lastTextClick = useRef(0);
  const [editing, setEditing] = useState(false);
  const done = task.status === 'done';

  useEffect(() => {
    if (active) row.current?.scrollIntoView({ behavior: 'smooth', block: 'nearest' });
  }, [active]);

  const onRowClick = (event: ReactMouseEvent) => {
    if ((event.target as HTMLElement).closest('button, textarea')) return;
    props.onReveal();
  };
  const onTextClick = () => {
    const now = Date.now();
    if (now - lastTextClick.current <= kDoubleClickMs) setEditing(true);
    lastTextClick.current = now;
  };
  const priorityColor = task.priority ? optionColor('priority', task.priority) : 'var(--status-not-started, #64748b)';
  const badge = (kind: RowPicker, className: string, content: React.ReactNode, style?: React.CSSProperties) => (
    <button type="button" className={`task-badge ${className}`} style={style} onClick={(event) => props.onOpenPicker(kind, event.currentTarget)}>
      {content}
    </button>
  );

  return (
    <div
      ref={row}
      data-task-row={task.id}
      className={`task-row${active ? ' active' : ''}${done ? ' done' : ''}${props.dragging ? ' dragging' : ''}${props.dropEdge ? ` drop-${props.dropEdge}` : ''}`}
      style={{ borderLeftColor: active ? 'var(--accent)' : priorityColor }}
      onClick={onRowClick}
      onContextMenu={props.onContextMenu}
      onPointerDown={props.draggable && !editing ? props.onDragStart : undefined}
    >
      <div className="task-row-top">
        {props.draggable && (
          <span className="task-row-grip" aria-hidden="true">
            <Icon name="grip" size={12} />
          </span>
        )}
        <button
          type="button"
          className={`task-check${done ? ' checked' : ''}`}
          title={done ? t('tasks.markIncomplete') : t('tasks.markComplete')}
          aria-label={done ? t('tasks.markIncomplete') : t('tasks.markComplete')}
          aria-pressed={done}
          onClick={props.onToggle}
        >
          {done && <Icon name="check" size={12} />}
        </button>
        {editing ? (
          <TextField
            text={task.text}
            onDone={(text) => {
              setEditing(false);
              if (text !== null) props.onSaveText(text);
            }}
          />
        ) : (
          <span className="task-row-text" onClick={onTextClick}>
            {task.text}
          </span>
        )}
        <span className="task-row-actions">
          <span
            className="task-row-canvas-handle"
            draggable
            title={t('canvas.addTask')}
            aria-label={t('canvas.addTask')}
            onPointerDown={(event) => event.stopPropagation()}
            onDragStart={(event) => {
              event.stopPropagation();
              event.dataTransfer.setData('application/veltra-ref', JSON.stringify({ kind: 'task', id: task.id, projectId: props.projectId }));
              event.dataTransfer.effectAllowed = 'copy';
            }}
          >
            <Icon name="canvas" size={13} />
          </span>
          <button type="button" className="popover-icon-button" title={t('tasks.settings')} aria-label={t('tasks.settings')} onClick={(event) => props.onOpenSettings(event.currentTarget)}>
            <Icon name="settings" size={14} />
          </button>
          <button type="button" className="popover-icon-button danger" title={t('tasks.delete')} aria-label={t('tasks.delete')} onClick={props.onDelete}>
            <Icon name="trash" size={14} />
          </button>
        </span>
      </div>
      {props.section && (
        <div className="task-row-section" title={`${t('tasks.section')}: ${props.section}`}>
          <Icon name="hash" size={11} />
          <span className="task-row-section-text">{props.section}</span>
        </div>
      )}
      <div className="task-row-meta">
        {badge('status', 'status', t(`status.${task.status}`), { color: optionColor('status', task.status), background: optionTint('status', task.status) })}
        {task.priority &&
          badge('priority', 'priority', t(`priority.${task.priority}`), { color: optionColor('priority', task.priority), background: optionTint('priority', task.priority) })}
        {badge(
          'due',
          `due${due ? '' : ' unset'}${due?.isUrgent ? ' urgent' : ''}`,
          <>
            <Icon name="calendar" size={12} />
            {due ? due.text : t('tasks.dueDate')}
          </>,
          due ? { color: due.color } : undefined,
        )}
      </div>
    </div>
  );
}

/** Two lines of text: Enter (without Shift) or leaving saves, Escape cancels (null). */
function TextField({ text, onDone }: { text: string; onDone: (text: string | null) => void }) {
  const { field, finish } = useEditField<HTMLTextAreaElement, string | null>(onDone);
  return (
    <textarea
      ref={field}
      className="task-row-input"
      rows={2}
      defaultValue={text}
      onKeyDown={(event) => {
        if (event.key === 'Enter' && !event.shiftKey) {
          event.preventDefault();
          finish(event.currentTarget.value);
        } else if (event.key === 'Escape') {
          event.preventDefault();
          event.stopPropagation();
          finish(null);
        }
      }}
      onBlur={(event) => finish(event.currentTarget.value)}
    />
  );
}
