// The task panel's list logic: its filters and sort (the engine answers which
// tasks pass and in what order, with their due labels), the document order
// "Default" restores, hand reordering, and the text quoted by the delete
// confirmation.
import type { Task, TaskPriority, TaskStatus } from '../../engine/protocol';
import type { DueLabel } from '../../engine/protocol';

export type PanelSort = 'default' | 'dueDate' | 'priority' | 'status';

export interface PanelFilters {
  statuses: readonly TaskStatus[];
  priorities: readonly TaskPriority[];
  sort: PanelSort;
}

export const kDefaultFilters: PanelFilters = { statuses: [], priorities: [], sort: 'default' };

export function filtersAreDefault(filters: PanelFilters): boolean {
  return filters.statuses.length === 0 && filters.priorities.length === 0 && filters.sort === 'default';
}

export function toggled<T>(values: readonly T[], value: T): T[] {
  return values.includes(value) ? values.filter((item) => item !== value) : [...values, value];
}

/** One task of the panel's list, in the order to draw, with its due label made. */
export interface PanelRow {
  id: string;
  due: DueLabel | null;
}

declare module '../../engine/protocol' {
  interface OpTable {
    'query.taskPanel': {
      args: { projectId: string; statuses: TaskStatus[]; priorities: TaskPriority[]; sort: PanelSort };
      result: { rows: PanelRow[] };
    };
  }
}

/** The project's tasks in the order of their first span, then the tasks without a span in their stored order. */
export function documentOrder(spanTaskIds: readonly string[], tasks: readonly Task[]): string[] {
  const known = new Set(tasks.map((task) => task.id));
  const order = [...new Set(spanTaskIds.filter((id) => known.has(id)))];
  const placed = new Set(order);
  for (const task of tasks) if (!placed.has(task.id)) order.push(task.id);
  return order;
}

/** The dragged id taken out of the full order and put at the index the target had; null when nothing moves. */
export function reorderedIds(ids: readonly string[], draggedId: string, targetId: string): string[] | null {
  const from = ids.indexOf(draggedId);
  const to = ids.indexOf(targetId);
  if (from < 0 || to < 0 || from === to) return null;
  const next = ids.filter((id) => id !== draggedId);
  next.splice(to, 0, draggedId);
  return next;
}

const kQuoteLength = 80;

/** The task's text as the delete confirmation quotes it, or null for a blank text. */
export function quotedTaskText(text: string): string | null {
  const trimmed = text.trim();
  if (!trimmed) return null;
  const chars = [...trimmed];
  return chars.length > kQuoteLength ? `${chars.slice(0, kQuoteLength).join('')}…` : trimmed;
}
