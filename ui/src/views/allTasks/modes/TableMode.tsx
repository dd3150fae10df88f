// The table, with its own sort by column header.
import { useT } from '../../../i18n';
import { DueBadge, ProjectBadge, SettingsButton, StatusBadge, priorityColor, useRowContextMenu } from '../../rows/parts';
import { useRowActions } from '../../rows/rowActions';
import type { AllTasksResult, SortDirection, TableField, ViewRow } from '../../viewOps';
import { MoreSentinel } from './MoreSentinel';

type TableSort = { field: TableField; direction: SortDirection };

const kColumns: readonly { field: TableField; label: string; width: string }[] = [
  { field: 'status', label: 'filters.status', width: '110px' },
  { field: 'priority', label: 'filters.priority', width: '90px' },
  // The task's text takes what the other columns leave.
  { field: 'text', label: 'views.task', width: 'auto' },
  { field: 'project', label: 'sort.project', width: '130px' },
  { field: 'dueDate', label: 'views.due', width: '130px' },
  { field: 'createdAt', label: 'sort.created', width: '100px' },
];

function TableRow({ row }: { row: ViewRow }) {
  const { t } = useT();
  const { openPicker } = useRowActions();
  const onContextMenu = useRowContextMenu(row);
  return (
    <tr className={row.status === 'done' ? 'done' : undefined} data-task-id={row.id} onContextMenu={onContextMenu}>
      <td>
        <StatusBadge row={row} tinted />
      </td>
      <td>
        <button type="button" className="view-table-priority" style={{ borderLeftColor: priorityColor(row) }} onClick={(event) => openPicker('priority', row, event.currentTarget)}>
          {t(`priority.${row.priority}`)}
        </button>
      </td>
      <td className="view-table-text">{row.text}</td>
      <td>
        <ProjectBadge row={row} maxWidth={110} />
      </td>
      <td>
        <DueBadge row={row} icon={false} empty="—" />
      </td>
      <td className="view-muted">{row.created}</td>
      <td>
        <SettingsButton row={row} />
      </td>
    </tr>
  );
}

export function TableMode({ result, sort, setSort, onMore }: { result: AllTasksResult; sort: TableSort; setSort: (sort: TableSort) => void; onMore: () => void }) {
  const { t } = useT();
  const rows = result.rows ?? [];
  const choose = (field: TableField) =>
    setSort(sort.field === field ? { field, direction: sort.direction === 'asc' ? 'desc' : 'asc' } : { field, direction: 'asc' });
  return (
    <div className="view-table-wrap">
      <table className="view-table">
        <colgroup>
          {kColumns.map((column) => (
            <col key={column.field} style={{ width: column.width }} />
          ))}
          <col style={{ width: '36px' }} />
        </colgroup>
        <thead>
          <tr>
            {kColumns.map((column) => (
              <th key={column.field} aria-sort={sort.field === column.field ? (sort.direction === 'asc' ? 'ascending' : 'descending') : undefined}>
                <button type="button" onClick={() => choose(column.field)}>
                  {t(column.label)}
                  {sort.field === column.field && <span className="view-sort-arrow">{sort.direction === 'asc' ? '↑' : '↓'}</span>}
                </button>
              </th>
            ))}
            <th />
          </tr>
        </thead>
        <tbody>
          {rows.length === 0 ? (
            <tr>
              <td colSpan={7} className="view-empty">
                {t('views.empty')}
              </td>
            </tr>
          ) : (
            rows.map((row) => <TableRow key={`${row.projectId}/${row.id}`} row={row} />)
          )}
        </tbody>
      </table>
      {rows.length < result.shown && <MoreSentinel onMore={onMore} />}
    </div>
  );
}
