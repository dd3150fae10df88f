import { describe, expect, it } from 'vitest';
import type { Task, TaskPriority, TaskStatus } from '../../engine/protocol';
import { documentOrder, filtersAreDefault, kDefaultFilters, quotedTaskText, reorderedIds, type PanelFilters } from './taskList';

function task(id: string, status: TaskStatus, priority: TaskPriority | null, dueDate: number | null): Task {
  return { id, text: id, markId: `m-${id}`, status, priority: priority as TaskPriority, dueDate, createdAt: 0, completedAt: null };
}

const tasks = [
  task('a', 'done', 'low', 300),
  task('b', 'not_started', null, null),
  task('c', 'in_progress', 'high', 100),
  task('d', 'not_started', 'medium', null),
  task('e', 'in_progress', 'high', 200),
];

describe('panel filters', () => {
  it.each<[Partial<PanelFilters>, boolean]>([
    [{}, true],
    [{ statuses: ['done'] }, false],
    [{ priorities: ['low'] }, false],
    [{ sort: 'status' }, false],
  ])('filters %j are default: %s', (filters, expected) => {
    expect(filtersAreDefault({ ...kDefaultFilters, ...filters })).toBe(expected);
  });
});

describe('task orders', () => {
  it('puts the tasks in the order of their first span, unmarked ones after in stored order', () => {
    expect(documentOrder(['e', 'c', 'e', 'x', 'a'], tasks)).toEqual(['e', 'c', 'a', 'b', 'd']);
    expect(documentOrder([], tasks)).toEqual(['a', 'b', 'c', 'd', 'e']);
  });

  it.each([
    ['third onto first', 'c', 'a', ['c', 'a', 'b', 'd', 'e']],
    ['first onto fourth', 'a', 'd', ['b', 'c', 'd', 'a', 'e']],
    ['onto itself', 'b', 'b', null],
    ['unknown target', 'b', 'zz', null],
  ])('drag %s', (_name, dragged, target, expected) => {
    expect(reorderedIds(['a', 'b', 'c', 'd', 'e'], dragged, target)).toEqual(expected);
  });
});

describe('delete confirmation text', () => {
  it.each([
    ['  Buy milk  ', 'Buy milk'],
    ['   ', null],
    ['x'.repeat(80), 'x'.repeat(80)],
    ['y'.repeat(100), `${'y'.repeat(80)}…`],
  ])('%j', (text, expected) => {
    expect(quotedTaskText(text)).toBe(expected);
  });
});
