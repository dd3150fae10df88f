// How the filter bar's clicks change the All Tasks filters. Which rows pass
// is the engine's answer (`query.allTasks`); this module only edits the state
// the view sends.
import type { TaskPriority, TaskStatus } from '../../engine/protocol';
import type { AllTasksFilters, SortField } from '../viewOps';

export const kNone = '__none__';

export function defaultFilters(): AllTasksFilters {
  return {
    statusFilter: { not_started: true, in_progress: true, done: false },
    priorityFilter: { high: true, medium: true, low: true },
    projectFilter: [],
    folderFilter: [],
    dailyVisible: true,
    sort: { field: 'priority', direction: 'desc' },
    searchQuery: '',
  };
}

/** Every status and priority on, only this project, the default sort, no search. */
export function filterByProject(projectId: string): AllTasksFilters {
  return {
    ...defaultFilters(),
    statusFilter: { not_started: true, in_progress: true, done: true },
    projectFilter: [projectId],
  };
}

export function toggleStatus(filters: AllTasksFilters, status: TaskStatus): AllTasksFilters {
  return { ...filters, statusFilter: { ...filters.statusFilter, [status]: !filters.statusFilter[status] } };
}

export function togglePriority(filters: AllTasksFilters, priority: TaskPriority): AllTasksFilters {
  return { ...filters, priorityFilter: { ...filters.priorityFilter, [priority]: !filters.priorityFilter[priority] } };
}

/**
 * A click on a project of the list: toggled in the current set (without the
 * "none" member); an empty result means none, a result holding every listed
 * project means all. From all, a click leaves only that project.
 */
export function toggleProject(filters: AllTasksFilters, projectId: string, listed: readonly string[]): AllTasksFilters {
  const current = filters.projectFilter.filter((id) => id !== kNone);
  const next = current.includes(projectId) ? current.filter((id) => id !== projectId) : [...current, projectId];
  let projectFilter: string[] = next;
  if (next.length === 0) projectFilter = [kNone];
  else if (listed.every((id) => next.includes(id))) projectFilter = [];
  return { ...filters, projectFilter };
}

export function isFolderFilterNone(filters: AllTasksFilters): boolean {
  return filters.folderFilter.includes(kNone);
}

/** Whether a folder item (null: "No folder") shows as checked. */
export function folderItemChecked(filters: AllTasksFilters, item: string | null): boolean {
  if (filters.folderFilter.length === 0) return true;
  return !isFolderFilterNone(filters) && filters.folderFilter.includes(item);
}

/**
 * A click on a folder item (null: "No folder"): from all the start is every
 * item, from none the empty set; the item is toggled; an empty result means
 * none and a result holding every item means all.
 */
export function toggleFolder(filters: AllTasksFilters, item: string | null, items: readonly (string | null)[]): AllTasksFilters {
  let start: (string | null)[];
  if (filters.folderFilter.length === 0) start = [...items];
  else if (isFolderFilterNone(filters)) start = [];
  else start = [...filters.folderFilter];
  const next = start.includes(item) ? start.filter((member) => member !== item) : [...start, item];
  let folderFilter: (string | null)[] = next;
  if (next.length === 0) folderFilter = [kNone];
  else if (items.every((member) => next.includes(member))) folderFilter = [];
  return { ...filters, folderFilter };
}

/** "All folders": from all to none, otherwise to all. */
export function toggleAllFolders(filters: AllTasksFilters): AllTasksFilters {
  return { ...filters, folderFilter: filters.folderFilter.length === 0 ? [kNone] : [] };
}

/** "None" of the folder list: no folder, and no daily notes either. */
export function noFolders(filters: AllTasksFilters): AllTasksFilters {
  return { ...filters, folderFilter: [kNone], dailyVisible: false };
}

export const kSortFields: readonly SortField[] = ['priority', 'dueDate', 'status', 'project', 'createdAt'];

/** Choosing a sort field: another field starts descending for creation time and ascending otherwise. */
export function chooseSortField(filters: AllTasksFilters, field: SortField): AllTasksFilters {
  if (filters.sort.field === field) return filters;
  return { ...filters, sort: { field, direction: field === 'createdAt' ? 'desc' : 'asc' } };
}

export function flipSortDirection(filters: AllTasksFilters): AllTasksFilters {
  return { ...filters, sort: { ...filters.sort, direction: filters.sort.direction === 'asc' ? 'desc' : 'asc' } };
}

/** The project button's label as a key and its parameters. */
export function projectFilterLabel(filters: AllTasksFilters, nameOf: (id: string) => string | undefined): { key: string; params?: Record<string, string | number>; text?: string } {
  const chosen = filters.projectFilter;
  if (chosen.length === 0) return { key: 'filters.projects' };
  if (chosen.includes(kNone)) return { key: 'filters.noProjects' };
  if (chosen.length === 1) {
    const name = nameOf(chosen[0]!);
    return name === undefined ? { key: 'filters.projects' } : { key: '', text: name };
  }
  return { key: 'filters.projectsCount', params: { count: chosen.length } };
}
