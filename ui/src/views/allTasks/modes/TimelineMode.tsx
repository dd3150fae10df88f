// "No date", "Overdue" and seven day columns from today. Dragging a chip to a
// day sets its due date to the end of that day; to "No date" clears it.
import { DndContext, DragOverlay, PointerSensor, useDraggable, useDroppable, useSensor, useSensors, type DragEndEvent, type DragStartEvent } from '@dnd-kit/core';
import { useState, type PointerEvent as ReactPointerEvent } from 'react';
import { useEngine } from '../../../engine/hooks';
import { useT } from '../../../i18n';
import { reportFailure } from '../../../common/reportFailure';
import { statusColor, useRowContextMenu } from '../../rows/parts';
import type { AllTasksResult, RowColumn, ViewRow } from '../../viewOps';
import { columnUnderPointer } from './dropTargets';

type TimelineColumn = NonNullable<AllTasksResult['columns']>[number];

const isDropColumn = (id: string) => id === 'col-nodate' || id.startsWith('col-day-');

function Chip({ row }: { row: ViewRow }) {
  const onContextMenu = useRowContextMenu(row);
  const drag = useDraggable({ id: row.id, data: { row } });
  const done = row.status === 'done';
  // Only the primary button starts a drag.
  const onPointerDown = (event: ReactPointerEvent) => {
    if (event.button === 0) drag.listeners?.['onPointerDown']?.(event);
  };
  return (
    <div
      ref={drag.setNodeRef}
      {...drag.attributes}
      onPointerDown={onPointerDown}
      className={`view-chip${done ? ' done' : ''}`}
      title={`${row.text} (${row.projectName})`}
      style={{ background: `${row.accent}18`, borderColor: `${row.accent}40`, opacity: drag.isDragging ? 0.35 : undefined }}
      data-task-id={row.id}
      onContextMenu={onContextMenu}
    >
      <span className="view-chip-text">{row.text}</span>
      <span className="view-chip-meta">
        <span className="view-dot" style={{ background: statusColor(row) }} />
        <span className="view-chip-project" style={{ color: row.accent }}>{row.projectName}</span>
      </span>
    </div>
  );
}

function Column({ column, children, dropId }: { column: TimelineColumn; children: React.ReactNode; dropId: string | null }) {
  const drop = useDroppable({ id: dropId ?? `static-${column.id ?? ''}`, disabled: dropId === null, data: { column } });
  const classes = ['view-timeline-column', column.kind ?? ''];
  if (column.isToday) classes.push('today');
  if (column.kind === 'overdue' && column.count > 0) classes.push('alert');
  if (drop.isOver) classes.push('over');
  return (
    <div ref={drop.setNodeRef} className={classes.join(' ')} data-column={column.id}>
      {children}
    </div>
  );
}

function ColumnRows({ column }: { column: RowColumn & { kind?: string } }) {
  const { t } = useT();
  if (column.rows.length === 0 && column.kind !== 'day') return <div className="view-timeline-empty">{t('timeline.empty')}</div>;
  return (
    <>
      {column.rows.map((row) => (
        <Chip key={`${row.projectId}/${row.id}`} row={row} />
      ))}
    </>
  );
}

export function TimelineMode({ result }: { result: AllTasksResult }) {
  const client = useEngine();
  const { t } = useT();
  const [dragged, setDragged] = useState<ViewRow | null>(null);
  const sensors = useSensors(useSensor(PointerSensor, { activationConstraint: { distance: 4 } }));
  const columns = result.columns ?? [];

  const onDragStart = (event: DragStartEvent) => setDragged((event.active.data.current?.['row'] as ViewRow | undefined) ?? null);
  const onDragEnd = (event: DragEndEvent) => {
    setDragged(null);
    const row = event.active.data.current?.['row'] as ViewRow | undefined;
    const column = event.over?.data.current?.['column'] as TimelineColumn | undefined;
    if (!row || !column) return;
    const update = (dueDate: number | null) =>
      client.request('updateTaskDetails', { projectId: row.projectId, taskId: row.id, patch: { dueDate } }).catch(reportFailure('updateTaskDetails'));
    if (column.kind === 'noDate') {
      if (row.dueDate !== null) void update(null);
      return;
    }
    if (column.kind !== 'day' || !column.date) return;
    if (row.dueDay === column.date) return;
    client
      .request('calendar.endOfDay', { date: column.date })
      .then(update)
      .catch(reportFailure('calendar.endOfDay'));
  };

  return (
    <DndContext sensors={sensors} collisionDetection={columnUnderPointer(isDropColumn)} onDragStart={onDragStart} onDragEnd={onDragEnd} onDragCancel={() => setDragged(null)}>
      <div className="view-timeline">
        {columns.map((column) => {
          let head: React.ReactNode;
          if (column.kind === 'noDate') head = <><span>{t('timeline.noDate')}</span><span className="view-muted">{column.title}</span></>;
          else if (column.kind === 'overdue') head = <><span>{t('timeline.overdue')}</span><span>{column.title}</span></>;
          else
            head = column.isToday ? (
              <span className="view-timeline-today">{t('timeline.today')}</span>
            ) : (
              <>
                <span>{column.weekday}</span>
                <span className="view-muted">{column.dayLabel}</span>
              </>
            );
          const dropId = column.kind === 'overdue' ? null : (column.id ?? null);
          return (
            <Column key={column.id} column={column} dropId={dropId}>
              <div className={`view-timeline-head${column.kind === 'overdue' ? ' overdue' : ''}`}>{head}</div>
              <div className="view-timeline-body">
                <ColumnRows column={column} />
              </div>
            </Column>
          );
        })}
      </div>
      <DragOverlay dropAnimation={null}>{dragged && <div className="view-chip view-chip-ghost">{dragged.text}</div>}</DragOverlay>
    </DndContext>
  );
}
