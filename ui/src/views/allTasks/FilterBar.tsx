// The filter bar: "All · n", status, priority, projects, folders, sort,
// search and reset. Every click changes the filters at once.
import { useState, type ReactNode } from 'react';
import { useWorkspace } from '../../engine/hooks';
import type { TaskPriority, TaskStatus } from '../../engine/protocol';
import { useT } from '../../i18n';
import { Icon } from '../../common/Icon';
import { placeBelow } from '../../common/popovers/placement';
import { Popover, rectOf } from '../../common/popovers/Popover';
import { optionColor } from '../../common/taskFields/taskOps';
import type { AllTasksFilters } from '../viewOps';
import {
  chooseSortField,
  flipSortDirection,
  folderItemChecked,
  isFolderFilterNone,
  kNone,
  kSortFields,
  noFolders,
  projectFilterLabel,
  toggleAllFolders,
  toggleFolder,
  togglePriority,
  toggleProject,
  toggleStatus,
} from './filterState';

export interface FilterBarProps {
  filters: AllTasksFilters;
  onChange: (filters: AllTasksFilters) => void;
  onReset: () => void;
  shown: number;
  filtersDefault: boolean;
  showSort: boolean;
}

type Open = 'status' | 'priority' | 'projects' | 'folders' | 'sort';

const kStatusOrder: readonly TaskStatus[] = ['not_started', 'in_progress', 'done'];
const kPriorityOrder: readonly TaskPriority[] = ['high', 'medium', 'low'];
const kPriorityChecks: Record<TaskPriority, string> = { high: '#ef4444', medium: '#eab308', low: '#22c55e' };

function CheckItem({ checked, color, onClick, children }: { checked: boolean; color?: string; onClick: () => void; children: ReactNode }) {
  return (
    <button type="button" role="menuitemcheckbox" aria-checked={checked} className="menu-item filter-item" onClick={onClick}>
      <span className={`filter-check${checked ? ' on' : ''}`} style={checked && color ? { background: color, borderColor: color } : undefined}>
        {checked && <Icon name="check" size={10} />}
      </span>
      {children}
    </button>
  );
}

export function FilterBar({ filters, onChange, onReset, shown, filtersDefault, showSort }: FilterBarProps) {
  const { t } = useT();
  const [open, setOpen] = useState<{ which: Open; element: HTMLElement } | null>(null);
  const projects = useWorkspace((state) => state.projects);
  const folders = useWorkspace((state) => state.folders);
  const listed = projects.filter((project) => !project.dateKey);
  const hasDaily = projects.some((project) => project.dateKey);
  const folderItems: (string | null)[] = [null, ...folders.map((folder) => folder.id)];

  const toggle = (which: Open) => (event: React.MouseEvent<HTMLButtonElement>) => {
    const element = event.currentTarget;
    setOpen((current) => (current?.which === which ? null : { which, element }));
  };
  const statusOn = kStatusOrder.filter((status) => filters.statusFilter[status]);
  const priorityOn = kPriorityOrder.filter((priority) => filters.priorityFilter[priority]);
  const projectLabel = projectFilterLabel(filters, (id) => projects.find((project) => project.id === id)?.name);
  const folderNone = isFolderFilterNone(filters);

  const popover = (content: ReactNode) =>
    open && (
      <Popover anchor={rectOf(open.element)} opener={open.element} place={(a, s, v) => placeBelow(a, s, v, 4)} onClose={() => setOpen(null)} className="filter-popover">
        <div role="menu">{content}</div>
      </Popover>
    );

  return (
    <div className="view-filter-bar">
      <button type="button" className={`filter-button filter-all${filtersDefault ? ' active' : ''}`} onClick={onReset}>
        {t('views.allCount', { count: shown })}
      </button>
      <button type="button" className={`filter-button${statusOn.length < 3 ? ' narrowed' : ''}`} onClick={toggle('status')}>
        {statusOn.length === 1 ? t(`status.${statusOn[0]!}`) : t('filters.status')}
        {statusOn.length < 3 && <span className="filter-count">{statusOn.length}</span>}
        <Icon name="chevronDown" size={12} />
      </button>
      <button type="button" className={`filter-button${priorityOn.length < 3 ? ' narrowed' : ''}`} onClick={toggle('priority')}>
        {priorityOn.length === 1 ? t(`priority.${priorityOn[0]!}`) : t('filters.priority')}
        {priorityOn.length < 3 && <span className="filter-count">{priorityOn.length}</span>}
        <Icon name="chevronDown" size={12} />
      </button>
      <button type="button" className={`filter-button${filters.projectFilter.length > 0 ? ' narrowed' : ''}`} onClick={toggle('projects')}>
        <span className="filter-label">{projectLabel.text ?? t(projectLabel.key, projectLabel.params)}</span>
        <Icon name="chevronDown" size={12} />
      </button>
      {(folders.length > 0 || hasDaily) && (
        <button type="button" className={`filter-button${filters.folderFilter.length > 0 || !filters.dailyVisible ? ' narrowed' : ''}`} onClick={toggle('folders')}>
          {folderNone && (!hasDaily || !filters.dailyVisible) ? t('filters.none') : t('filters.folders')}
          <Icon name="chevronDown" size={12} />
        </button>
      )}
      {showSort && (
        <span className="filter-sort">
          <button
            type="button"
            className="filter-button filter-sort-direction"
            title={filters.sort.direction === 'asc' ? t('filters.ascending') : t('filters.descending')}
            aria-label={filters.sort.direction === 'asc' ? t('filters.ascending') : t('filters.descending')}
            onClick={() => onChange(flipSortDirection(filters))}
          >
            {filters.sort.direction === 'asc' ? '↑' : '↓'}
          </button>
          <button type="button" className="filter-button filter-sort-field" onClick={toggle('sort')}>
            {t(`sort.${filters.sort.field === 'createdAt' ? 'created' : filters.sort.field}`)}
          </button>
        </span>
      )}
      <span className="filter-search">
        <Icon name="search" size={13} />
        <input
          type="text"
          value={filters.searchQuery}
          placeholder={t('filters.searchPlaceholder')}
          aria-label={t('filters.searchPlaceholder')}
          onChange={(event) => onChange({ ...filters, searchQuery: event.target.value })}
          onKeyDown={(event) => {
            if (event.key === 'Escape' && filters.searchQuery !== '') {
              event.stopPropagation();
              onChange({ ...filters, searchQuery: '' });
            }
          }}
        />
        {filters.searchQuery !== '' && (
          <button
            type="button"
            className="filter-search-clear"
            title={t('filters.clearSearch')}
            aria-label={t('filters.clearSearch')}
            onClick={(event) => {
              onChange({ ...filters, searchQuery: '' });
              (event.currentTarget.previousElementSibling as HTMLInputElement | null)?.focus();
            }}
          >
            <Icon name="close" size={12} />
          </button>
        )}
      </span>
      {!filtersDefault && (
        <button type="button" className="filter-button filter-reset" title={t('views.resetAll')} onClick={onReset}>
          {t('views.reset')}
        </button>
      )}

      {open?.which === 'status' &&
        popover(
          kStatusOrder.map((status) => (
            <CheckItem key={status} checked={filters.statusFilter[status]} color={optionColor('status', status)} onClick={() => onChange(toggleStatus(filters, status))}>
              {t(`status.${status}`)}
            </CheckItem>
          )),
        )}
      {open?.which === 'priority' &&
        popover(
          kPriorityOrder.map((priority) => (
            <CheckItem key={priority} checked={filters.priorityFilter[priority]} color={kPriorityChecks[priority]} onClick={() => onChange(togglePriority(filters, priority))}>
              {t(`priority.${priority}`)}
            </CheckItem>
          )),
        )}
      {open?.which === 'projects' &&
        popover(
          <>
            <CheckItem checked={filters.projectFilter.length === 0} onClick={() => onChange({ ...filters, projectFilter: [] })}>
              {t('filters.all')}
            </CheckItem>
            <CheckItem checked={filters.projectFilter.includes(kNone)} onClick={() => onChange({ ...filters, projectFilter: [kNone] })}>
              {t('filters.none')}
            </CheckItem>
            <div className="menu-separator" />
            <div className="filter-scroll">
              {listed.map((project) => (
                <CheckItem
                  key={project.id}
                  checked={filters.projectFilter.length === 0 || filters.projectFilter.includes(project.id)}
                  onClick={() => onChange(toggleProject(filters, project.id, listed.map((item) => item.id)))}
                >
                  <span className="filter-project-name">{project.name}</span>
                </CheckItem>
              ))}
            </div>
          </>,
        )}
      {open?.which === 'folders' &&
        popover(
          <>
            <CheckItem checked={filters.folderFilter.length === 0} onClick={() => onChange(toggleAllFolders(filters))}>
              {t('filters.allFolders')}
            </CheckItem>
            {hasDaily && (
              <CheckItem checked={filters.dailyVisible} onClick={() => onChange({ ...filters, dailyVisible: !filters.dailyVisible })}>
                {t('filters.dailyNotes')}
              </CheckItem>
            )}
            <CheckItem checked={folderNone} onClick={() => onChange(noFolders(filters))}>
              {t('filters.none')}
            </CheckItem>
            <div className="menu-separator" />
            <div className="filter-scroll">
              {folderItems.map((item) => (
                <CheckItem key={item ?? '__root__'} checked={folderItemChecked(filters, item)} onClick={() => onChange(toggleFolder(filters, item, folderItems))}>
                  {item === null ? t('filters.noFolder') : folders.find((folder) => folder.id === item)?.name}
                </CheckItem>
              ))}
            </div>
          </>,
        )}
      {open?.which === 'sort' &&
        popover(
          kSortFields.map((field) => (
            <CheckItem
              key={field}
              checked={filters.sort.field === field}
              onClick={() => {
                onChange(chooseSortField(filters, field));
                setOpen(null);
              }}
            >
              {t(`sort.${field === 'createdAt' ? 'created' : field}`)}
            </CheckItem>
          )),
        )}
    </div>
  );
}
