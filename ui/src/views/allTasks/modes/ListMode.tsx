// The default and compact lists: one row per task in sorted order.
import { useT } from '../../../i18n';
import { CheckButton, DueBadge, PriorityBadge, ProjectBadge, SectionLine, SettingsButton, StatusBadge, priorityColor, useRowContextMenu } from '../../rows/parts';
import type { AllTasksResult, ViewRow } from '../../viewOps';
import { MoreSentinel } from './MoreSentinel';

function ListRow({ row, compact, leaving }: { row: ViewRow; compact: boolean; leaving: boolean }) {
  const { t } = useT();
  const onContextMenu = useRowContextMenu(row);
  const done = row.status === 'done';
  return (
    <div
      className={`view-list-row${compact ? ' compact' : ''}${done ? ' done' : ''}${leaving ? ' departing' : ''}`}
      style={{ borderLeftColor: priorityColor(row) }}
      data-task-id={row.id}
      onContextMenu={onContextMenu}
    >
      <div className="view-row-top">
        <CheckButton row={row} />
        <span className="view-row-text">{row.text}</span>
        <ProjectBadge row={row} maxWidth={110} />
        <SettingsButton row={row} />
      </div>
      <SectionLine row={row} />
      {compact ? (
        <div className="view-row-meta compact">
          <StatusBadge row={row} completes />
          {row.due && (
            <>
              <span className="view-muted"> · </span>
              <DueBadge row={row} icon={false} />
            </>
          )}
        </div>
      ) : (
        <div className="view-row-meta">
          <StatusBadge row={row} completes />
          <PriorityBadge row={row} />
          <DueBadge row={row} />
          <span className="view-created">
            {t('taskSettings.created')} {row.created}
          </span>
        </div>
      )}
    </div>
  );
}

export function ListMode({ result, compact, departing, onMore }: { result: AllTasksResult; compact: boolean; departing: string[]; onMore: () => void }) {
  const rows = result.rows ?? [];
  return (
    <div className={`view-list${compact ? ' compact' : ''}`}>
      {rows.map((row) => (
        <ListRow key={`${row.projectId}/${row.id}`} row={row} compact={compact} leaving={departing.includes(row.id) && row.status === 'done'} />
      ))}
      {rows.length < result.shown && <MoreSentinel onMore={onMore} />}
    </div>
  );
}
