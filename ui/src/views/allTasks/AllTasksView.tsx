// The All Tasks view: every task of the workspace in one of eight modes. The
// view keeps its filters, the departing ids and the moment each mode was
// opened, and asks the engine for the counts and the rows it draws.
import { useEffect, useMemo, useState } from 'react';
import { useEngine, useEngineQuery, useWorkspace } from '../../engine/hooks';
import type { TaskStatus } from '../../engine/protocol';
import { useT } from '../../i18n';
import { reportFailure } from '../../common/reportFailure';
import { RowActionsProvider } from '../rows/rowActions';
import type { AllTasksFilters, AllTasksResult, SortDirection, TableField, ViewMode, ViewRow } from '../viewOps';
import { defaultFilters, filterByProject } from './filterState';
import { FilterBar } from './FilterBar';
import { ModeBar, readViewMode } from './ModeBar';
import { BucketsMode } from './modes/BucketsMode';
import { CardsMode } from './modes/CardsMode';
import { FocusMode } from './modes/FocusMode';
import { KanbanMode } from './modes/KanbanMode';
import { ListMode } from './modes/ListMode';
import { TableMode } from './modes/TableMode';
import { TimelineMode } from './modes/TimelineMode';
import { useDeparting } from './useDeparting';
import '../views.css';

const kPage = 150;
const kUnsortedModes: readonly ViewMode[] = ['kanban', 'timeline', 'dueBuckets', 'focus'];

function NoMatch({ filters, onReset }: { filters: AllTasksFilters; onReset: () => void }) {
  const { t } = useT();
  const search = filters.searchQuery.trim();
  return (
    <div className="view-empty">
      <p>{search ? `${t('views.noMatchSearchPrefix')} “${search}”.` : t('views.noMatchFilters')}</p>
      <button type="button" className="view-link" onClick={onReset}>
        {t('views.resetFilters')}
      </button>
    </div>
  );
}

export function AllTasksView() {
  const client = useEngine();
  const { t } = useT();
  const storedMode = useWorkspace((state) => state.settings.allTasksViewSettings?.['viewMode']);
  const mode = readViewMode(storedMode);
  const [filters, setFilters] = useState<AllTasksFilters>(defaultFilters);
  const departing = useDeparting();
  const [openedAt, setOpenedAt] = useState(() => Date.now());
  const [limit, setLimit] = useState(kPage);
  const [position, setPosition] = useState(0);
  const [droppedOnDone, setDroppedOnDone] = useState<Record<string, TaskStatus>>({});
  const [tableSort, setTableSort] = useState<{ field: TableField; direction: SortDirection }>({ field: 'priority', direction: 'asc' });

  // Today's key and the labels' clock are taken when a mode opens.
  useEffect(() => {
    setOpenedAt(Date.now());
    setLimit(kPage);
  }, [mode]);

  const args = useMemo(
    () => ({
      mode,
      filters,
      departing: departing.ids,
      openedAt,
      limit,
      ...(mode === 'kanban' ? { droppedOnDone } : {}),
      ...(mode === 'focus' ? { position } : {}),
      ...(mode === 'table' ? { tableSort } : {}),
    }),
    [mode, filters, departing.ids, openedAt, limit, droppedOnDone, position, tableSort],
  );
  const query = useEngineQuery('query.allTasks', args);
  const result: AllTasksResult | undefined = query.data;

  const reset = () => setFilters(defaultFilters());
  const complete = (row: ViewRow) => {
    if (row.status === 'done') {
      client.request('toggleTask', { projectId: row.projectId, taskId: row.id }).catch(reportFailure('toggleTask'));
      return;
    }
    if (!filters.statusFilter.done) departing.add(row.id);
    client.request('updateTaskDetails', { projectId: row.projectId, taskId: row.id, patch: { status: 'done' } }).catch(reportFailure('updateTaskDetails'));
  };
  const chooseMode = (next: ViewMode) =>
    void client.request('setAllTasksViewSettings', { partial: { viewMode: next } }).catch(reportFailure('setAllTasksViewSettings'));

  const body = () => {
    if (!result) return null;
    if (result.total === 0) return <div className="view-empty">{t('views.emptyAll')}</div>;
    if (result.filtered === 0 && mode !== 'kanban') return <NoMatch filters={filters} onReset={reset} />;
    switch (mode) {
      case 'kanban':
        return <KanbanMode result={result} droppedOnDone={droppedOnDone} setDroppedOnDone={setDroppedOnDone} />;
      case 'timeline':
        return <TimelineMode result={result} />;
      case 'dueBuckets':
        return <BucketsMode result={result} />;
      case 'focus':
        return <FocusMode result={result} setPosition={setPosition} />;
      case 'table':
        return <TableMode result={result} sort={tableSort} setSort={setTableSort} onMore={() => setLimit((current) => current + kPage)} />;
      case 'cards':
        return <CardsMode result={result} onMore={() => setLimit((current) => current + kPage)} />;
      case 'compact':
      case 'default':
        return <ListMode result={result} compact={mode === 'compact'} departing={departing.ids} onMore={() => setLimit((current) => current + kPage)} />;
    }
  };

  return (
    <RowActionsProvider complete={complete} onFilterByProject={(projectId) => setFilters(filterByProject(projectId))}>
      <div className={`view-page all-tasks-view mode-${mode}`}>
        <div className="view-head">
          <h1 className="view-title">
            {t('views.title')}
            {result && result.total > 0 && (
              <span className="view-counter">
                {result.shown} / {result.total}
              </span>
            )}
          </h1>
          <ModeBar mode={storedMode} onChoose={chooseMode} />
        </div>
        <FilterBar filters={filters} onChange={setFilters} onReset={reset} shown={result?.shown ?? 0} filtersDefault={result?.filtersDefault ?? true} showSort={!kUnsortedModes.includes(mode)} />
        <div className="view-body">{body()}</div>
      </div>
    </RowActionsProvider>
  );
}
