// The pieces rows of every mode share: project badge, status, priority and
// due badges (each opening its picker), check button, settings button and the
// section line.
import type { CSSProperties, KeyboardEvent, MouseEvent as ReactMouseEvent, ReactNode } from 'react';
import { useT } from '../../i18n';
import { Icon } from '../../common/Icon';
import { cssColorOrNull } from '../../common/cssColor';
import { optionColor } from '../../common/taskFields/taskOps';
import type { ViewRow } from '../viewOps';
import { useRowActions, type RowPicker } from './rowActions';

// The row's colours as the engine sends them; a stored value that is not a
// colour falls back to the style sheet's.
export function priorityColor(row: ViewRow): string {
  return cssColorOrNull(row.priorityColor) ?? optionColor('priority', row.priority);
}

export function statusColor(row: ViewRow): string {
  return cssColorOrNull(row.statusColor) ?? optionColor('status', row.status);
}

function tint(color: string): string {
  return `color-mix(in srgb, ${color} 13%, transparent)`;
}

/** The project's name on a tint of its accent colour; right-click offers the project filter where there is one. */
export function ProjectBadge({ row, maxWidth }: { row: ViewRow; maxWidth: number }) {
  const { openBadgeMenu } = useRowActions();
  const onContextMenu = openBadgeMenu
    ? (event: ReactMouseEvent) => {
        event.preventDefault();
        event.stopPropagation();
        openBadgeMenu(row.projectId, { x: event.clientX, y: event.clientY });
      }
    : undefined;
  return (
    <span
      className="view-project-badge"
      title={row.projectName}
      style={{ maxWidth, color: row.accent, background: `${row.accent}18`, borderColor: `${row.accent}40` }}
      onContextMenu={onContextMenu}
    >
      {row.projectName}
    </span>
  );
}

function Badge({ kind, row, completes, className, style, children, label }: { kind: RowPicker; row: ViewRow; completes?: boolean; className?: string; style?: CSSProperties; children: ReactNode; label?: string }) {
  const { openPicker } = useRowActions();
  const open = (element: HTMLElement) => openPicker(kind, row, element, completes);
  return (
    <span
      role="button"
      tabIndex={0}
      aria-label={label}
      className={`view-badge ${className ?? ''}`}
      style={style}
      onClick={(event) => {
        event.stopPropagation();
        open(event.currentTarget);
      }}
      onKeyDown={(event: KeyboardEvent<HTMLSpanElement>) => {
        if (event.key !== 'Enter' && event.key !== ' ') return;
        event.preventDefault();
        open(event.currentTarget);
      }}
    >
      {children}
    </span>
  );
}

export function StatusBadge({ row, completes, tinted }: { row: ViewRow; completes?: boolean; tinted?: boolean }) {
  const { t } = useT();
  const color = statusColor(row);
  return (
    <Badge kind="status" row={row} completes={completes} className="view-status-badge" style={tinted ? { background: tint(color), color } : undefined}>
      <span className="view-dot" style={{ background: color }} />
      {t(`status.${row.status}`)}
    </Badge>
  );
}

export function PriorityBadge({ row }: { row: ViewRow }) {
  const { t } = useT();
  return (
    <Badge kind="priority" row={row} className="view-priority-badge" style={{ color: priorityColor(row), background: tint(priorityColor(row)) }}>
      {t(`priority.${row.priority}`)}
    </Badge>
  );
}

export function DueBadge({ row, icon = true, empty }: { row: ViewRow; icon?: boolean; empty?: string }) {
  const { t } = useT();
  const due = row.due;
  return (
    <Badge kind="due" row={row} className="view-due-badge" style={due ? { color: due.color, fontWeight: due.isUrgent ? 600 : undefined } : undefined}>
      {icon && <Icon name="calendar" size={12} />}
      {due ? due.text : <span className="view-muted">{empty ?? t('tasks.dueDate')}</span>}
    </Badge>
  );
}

/** The due label as plain text (no picker). */
export function DueText({ row }: { row: ViewRow }) {
  if (!row.due) return null;
  return (
    <span className="view-due-text" style={{ color: row.due.color, fontWeight: row.due.isUrgent ? 600 : undefined }}>
      {row.due.text}
    </span>
  );
}

export function CheckButton({ row }: { row: ViewRow }) {
  const { t } = useT();
  const { complete } = useRowActions();
  const done = row.status === 'done';
  return (
    <button
      type="button"
      className={`view-check${done ? ' checked' : ''}`}
      title={done ? t('tasks.markIncomplete') : t('tasks.markComplete')}
      aria-label={done ? t('tasks.markIncomplete') : t('tasks.markComplete')}
      onClick={(event) => {
        event.stopPropagation();
        complete(row);
      }}
    >
      {done && <Icon name="check" size={12} />}
    </button>
  );
}

export function SettingsButton({ row }: { row: ViewRow }) {
  const { t } = useT();
  const { openSettings } = useRowActions();
  return (
    <button
      type="button"
      className="view-settings-button"
      title={t('tasks.settings')}
      aria-label={t('tasks.settings')}
      onClick={(event) => {
        event.stopPropagation();
        openSettings(row, event.currentTarget);
      }}
    >
      <Icon name="settings" size={14} />
    </button>
  );
}

export function SectionLine({ row }: { row: ViewRow }) {
  const { t } = useT();
  if (!row.context) return null;
  return (
    <div className="view-section-line" title={`${t('tasks.section')}: ${row.context}`}>
      <Icon name="hash" size={11} />
      <span>{row.context}</span>
    </div>
  );
}

/** Right-click handler opening the row's context menu. */
export function useRowContextMenu(row: ViewRow) {
  const { openMenu } = useRowActions();
  return (event: ReactMouseEvent) => {
    event.preventDefault();
    openMenu(row, { x: event.clientX, y: event.clientY });
  };
}
