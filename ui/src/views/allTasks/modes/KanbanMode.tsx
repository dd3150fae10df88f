// Three status columns. Dragging a card onto a column (or onto a card) gives
// the task that status; a card dropped on Done fades in its old column for
// 650 ms before the change is made.
import { DndContext, DragOverlay, PointerSensor, useDraggable, useDroppable, useSensor, useSensors, type DragEndEvent, type DragStartEvent } from '@dnd-kit/core';
import { useEffect, useRef, useState } from 'react';
import { useEngine } from '../../../engine/hooks';
import type { TaskStatus } from '../../../engine/protocol';
import { useT } from '../../../i18n';
import { reportFailure } from '../../../common/reportFailure';
import { optionColor, optionTint } from '../../../common/taskFields/taskOps';
import { DueBadge, PriorityBadge, ProjectBadge, SectionLine, useRowContextMenu } from '../../rows/parts';
import type { AllTasksResult, ViewRow } from '../../viewOps';
import { columnUnderPointer } from './dropTargets';

const kDoneDelayMs = 650;
const kStatuses: readonly TaskStatus[] = ['not_started', 'in_progress', 'done'];
const columnId = (status: TaskStatus) => `col-${status}`;
const isColumn = (id: string) => id.startsWith('col-');

function KanbanCard({ row, fading }: { row: ViewRow; fading: boolean }) {
  const onContextMenu = useRowContextMenu(row);
  const drag = useDraggable({ id: row.id, data: { row } });
  const drop = useDroppable({ id: `card-${row.id}`, data: { status: row.status } });
  return (
    <div
      ref={(element) => {
        drag.setNodeRef(element);
        drop.setNodeRef(element);
      }}
      {...drag.attributes}
      {...drag.listeners}
      className={`view-kanban-card${row.status === 'done' ? ' done' : ''}${fading ? ' departing' : ''}`}
      style={{ opacity: drag.isDragging ? 0.35 : undefined }}
      data-task-id={row.id}
      onContextMenu={onContextMenu}
    >
      <ProjectBadge row={row} maxWidth={90} />
      <div className="view-kanban-text">{row.text}</div>
      <SectionLine row={row} />
      <div className="view-kanban-badges">
        <PriorityBadge row={row} />
        <DueBadge row={row} />
      </div>
    </div>
  );
}

function KanbanColumn({ status, count, rows, fading }: { status: TaskStatus; count: number; rows: ViewRow[]; fading: Record<string, TaskStatus> }) {
  const { t } = useT();
  const drop = useDroppable({ id: columnId(status), data: { status } });
  return (
    <div ref={drop.setNodeRef} className="view-kanban-column" data-status={status} style={drop.isOver ? { background: optionTint('status', status) } : undefined}>
      <div className="view-kanban-head">
        <span className="view-dot" style={{ background: optionColor('status', status) }} />
        <span>{t(`status.${status}`)}</span>
        <span className="view-kanban-count">{count}</span>
      </div>
      <div className="view-kanban-body">
        {rows.map((row) => (
          <KanbanCard key={`${row.projectId}/${row.id}`} row={row} fading={row.id in fading} />
        ))}
      </div>
    </div>
  );
}

export interface KanbanModeProps {
  result: AllTasksResult;
  droppedOnDone: Record<string, TaskStatus>;
  setDroppedOnDone: (update: (current: Record<string, TaskStatus>) => Record<string, TaskStatus>) => void;
}

export function KanbanMode({ result, droppedOnDone, setDroppedOnDone }: KanbanModeProps) {
  const client = useEngine();
  const [dragged, setDragged] = useState<ViewRow | null>(null);
  const sensors = useSensors(useSensor(PointerSensor, { activationConstraint: { distance: 6 } }));
  const timers = useRef<number[]>([]);
  useEffect(() => {
    const pending = timers.current;
    return () => pending.forEach((timer) => window.clearTimeout(timer));
  }, []);

  const onDragStart = (event: DragStartEvent) => setDragged((event.active.data.current?.['row'] as ViewRow | undefined) ?? null);
  const onDragEnd = (event: DragEndEvent) => {
    setDragged(null);
    const row = event.active.data.current?.['row'] as ViewRow | undefined;
    const target = event.over?.data.current?.['status'] as TaskStatus | undefined;
    if (!row || !target || target === row.status) return;
    if (target !== 'done') {
      client.request('updateTaskDetails', { projectId: row.projectId, taskId: row.id, patch: { status: target } }).catch(reportFailure('updateTaskDetails'));
      return;
    }
    setDroppedOnDone((current) => ({ ...current, [row.id]: row.status }));
    timers.current.push(
      window.setTimeout(() => {
        client
          .request('updateTaskDetails', { projectId: row.projectId, taskId: row.id, patch: { status: 'done' } })
          .catch(reportFailure('updateTaskDetails'))
          .finally(() =>
            setDroppedOnDone((current) => {
              const next = { ...current };
              delete next[row.id];
              return next;
            }),
          );
      }, kDoneDelayMs),
    );
  };

  const columns = result.columns ?? [];
  return (
    <DndContext sensors={sensors} collisionDetection={columnUnderPointer(isColumn)} onDragStart={onDragStart} onDragEnd={onDragEnd} onDragCancel={() => setDragged(null)}>
      <div className="view-kanban">
        {kStatuses.map((status, index) => (
          <KanbanColumn key={status} status={status} count={columns[index]?.count ?? 0} rows={columns[index]?.rows ?? []} fading={droppedOnDone} />
        ))}
      </div>
      <DragOverlay dropAnimation={null}>{dragged && <div className="view-kanban-ghost">{dragged.text}</div>}</DragOverlay>
    </DndContext>
  );
}
