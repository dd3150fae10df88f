// A grid of cards in sorted order.
import { DueBadge, PriorityBadge, ProjectBadge, SettingsButton, StatusBadge, priorityColor, useRowContextMenu } from '../../rows/parts';
import type { AllTasksResult, ViewRow } from '../../viewOps';
import { MoreSentinel } from './MoreSentinel';

function Card({ row }: { row: ViewRow }) {
  const onContextMenu = useRowContextMenu(row);
  return (
    <div className={`view-card${row.status === 'done' ? ' done' : ''}`} style={{ borderTopColor: priorityColor(row) }} data-task-id={row.id} onContextMenu={onContextMenu}>
      <div className="view-card-head">
        <ProjectBadge row={row} maxWidth={120} />
        <PriorityBadge row={row} />
        <SettingsButton row={row} />
      </div>
      <div className="view-card-text">{row.text}</div>
      <div className="view-card-foot">
        <StatusBadge row={row} />
        <DueBadge row={row} />
      </div>
    </div>
  );
}

export function CardsMode({ result, onMore }: { result: AllTasksResult; onMore: () => void }) {
  const rows = result.rows ?? [];
  return (
    <div className="view-cards">
      {rows.map((row) => (
        <Card key={`${row.projectId}/${row.id}`} row={row} />
      ))}
      {rows.length < result.shown && <MoreSentinel onMore={onMore} />}
    </div>
  );
}
