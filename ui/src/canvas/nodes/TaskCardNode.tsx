// A card showing a live task: its status button, text and badges, as the
// engine labels and colours them; a placeholder once the task is gone.
import { NodeResizer, type NodeProps } from '@xyflow/react';
import { useState } from 'react';
import { useEngine, useWorkspace } from '../../engine/hooks';
import type { TaskDetailsPatch, TaskStatus } from '../../engine/protocol';
import { useT } from '../../i18n';
import { Icon } from '../../common/Icon';
import { navigateTo, taskLink } from '../../common/routes';
import { reportFailure } from '../../common/reportFailure';
import { TaskFieldPicker, type TaskField } from '../../common/taskFields/TaskFieldPicker';
import '../../tasks/panel/TaskPanel.css';
import { useBoard } from '../boardContext';
import type { BoardNode } from '../model';
import { NodeHandles, OpenAndUnlink, RemovedCard, SelectedToolbar } from './parts';

type Picker = { kind: TaskField; element: HTMLElement } | null;

const kStatusPaths: Record<TaskStatus, string> = {
  not_started: 'M12 3a9 9 0 1 0 0 18a9 9 0 1 0 0-18',
  in_progress: 'M12 3a9 9 0 1 0 0 18a9 9 0 1 0 0-18M10 8.5v7l5.5-3.5z',
  done: 'M12 3a9 9 0 1 0 0 18a9 9 0 1 0 0-18M8 12.5l2.7 2.7L16 9.8',
};

export function StatusIcon({ status, color }: { status: TaskStatus; color: string }) {
  return (
    <svg width={18} height={18} viewBox="0 0 24 24" fill="none" stroke={color} strokeWidth={2} strokeLinecap="round" strokeLinejoin="round" aria-hidden="true">
      <path d={kStatusPaths[status]} />
    </svg>
  );
}

export function TaskCardNode({ id, data, selected }: NodeProps<BoardNode>) {
  const { t } = useT();
  const client = useEngine();
  const board = useBoard();
  const [picker, setPicker] = useState<Picker>(null);
  const taskId = typeof data.taskId === 'string' ? data.taskId : '';
  const projectId = typeof data.projectId === 'string' ? data.projectId : '';
  const task = useWorkspace((state) => state.projects.find((project) => project.id === projectId)?.tasks.find((candidate) => candidate.id === taskId));
  const info = board.tasks[taskId];
  if (!board.cardsLoaded)
    return (
      <div className="canvas-card canvas-task">
        <NodeHandles />
      </div>
    );
  if (!info?.exists || !task) return <RemovedCard id={id} />;
  const open = () => navigateTo(taskLink(projectId, taskId));
  const update = (patch: TaskDetailsPatch) =>
    void client.request('updateTaskDetails', { projectId, taskId, patch }).catch(reportFailure('updateTaskDetails'));
  const badge = (kind: TaskField, content: React.ReactNode, style: React.CSSProperties) => (
    <button type="button" className="task-badge nodrag" style={style} onClick={(event) => setPicker({ kind, element: event.currentTarget })}>
      {content}
    </button>
  );
  return (
    <div className={`canvas-card canvas-task${info.done ? ' done' : ''}`} style={{ borderLeftColor: info.priorityColor }} onDoubleClick={open}>
      <NodeResizer isVisible={selected} minWidth={180} minHeight={88} />
      <NodeHandles />
      <div className="canvas-card-top">
        <button
          type="button"
          className="canvas-status-button nodrag"
          title={t('tasks.markComplete')}
          aria-label={t('tasks.markComplete')}
          onClick={() => void client.request('toggleTask', { projectId, taskId }).catch(reportFailure('toggleTask'))}
        >
          <StatusIcon status={info.status} color={info.statusColor} />
        </button>
        <span className="canvas-card-text">{info.text === '' ? t('canvas.removed') : info.text}</span>
        <button type="button" className="canvas-open-button nodrag" title={t('canvas.open')} aria-label={t('canvas.open')} onClick={open}>
          <Icon name="arrowRight" size={13} />
        </button>
      </div>
      <div className="canvas-card-badges">
        {badge('status', t(`status.${info.status}`), { color: info.statusColor, background: `color-mix(in srgb, ${info.statusColor} 14%, transparent)` })}
        {badge('priority', t(`priority.${info.priority}`), { color: info.priorityColor, background: `color-mix(in srgb, ${info.priorityColor} 14%, transparent)` })}
        {badge(
          'due',
          <>
            <Icon name="calendar" size={11} />
            {info.dueLabel?.text ?? t('tasks.dueDate')}
          </>,
          info.dueLabel ? { color: info.dueLabel.color } : {},
        )}
      </div>
      <SelectedToolbar selected={selected}>
        <OpenAndUnlink id={id} onOpen={open} />
      </SelectedToolbar>
      {picker && (
        <TaskFieldPicker field={picker.kind} element={picker.element} projectId={projectId} task={task} onPatch={update} onClose={() => setPicker(null)} />
      )}
    </div>
  );
}
