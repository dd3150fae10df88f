import { describe, expect, it } from 'vitest';
import type { TaskColorTable } from '../../common/taskColors';
import type { ColorSettings } from '../../engine/protocol';
import { colorGroups, pickerStart } from './colorRows';

const unset: ColorSettings = {
  status: { not_started: null, in_progress: null, done: null },
  priority: { low: null, medium: null, high: null },
  overdue: null,
};
const chosen: ColorSettings = {
  status: { not_started: null, in_progress: '#0000ff', done: '#112233' },
  priority: { low: null, medium: null, high: '#aa0000' },
  overdue: '#ff00ff',
};

// The engine's colour tables for the settings above (project p1 sets in_progress).
const builtIn: TaskColorTable['builtIn'] = {
  status: { not_started: '#64748b', in_progress: '#3b82f6', done: '#22c55e' },
  priority: { low: '#22c55e', medium: '#eab308', high: '#ef4444' },
  overdue: '#ef4444',
};
const unsetTable: TaskColorTable = { ...builtIn, projects: {}, builtIn };
const chosenTable: TaskColorTable = {
  status: { not_started: '#64748b', in_progress: '#0000ff', done: '#112233' },
  priority: { low: '#22c55e', medium: '#eab308', high: '#aa0000' },
  overdue: '#ff00ff',
  projects: { p1: { not_started: '#64748b', in_progress: '#00ff00', done: '#112233' } },
  builtIn,
};

function table(groups: ReturnType<typeof colorGroups>) {
  return groups.map((group) => [group.titleKey, group.rows.map((row) => [row.key, row.value, row.effective])]);
}

describe('colorGroups in the global scope', () => {
  it('lists statuses, priorities from high to low and overdue, unset rows showing the built-in colours', () => {
    expect(table(colorGroups({ kind: 'global' }, unset, null, unsetTable))).toEqual([
      ['colors.statuses', [['not_started', null, '#64748b'], ['in_progress', null, '#3b82f6'], ['done', null, '#22c55e']]],
      ['colors.priorities', [['high', null, '#ef4444'], ['medium', null, '#eab308'], ['low', null, '#22c55e']]],
      ['colors.overdue', [['overdue', null, '#ef4444']]],
    ]);
  });

  it('shows stored colours, and the built-in one for a stored value that is not a colour', () => {
    const groups = colorGroups(
      { kind: 'global' },
      { ...chosen, status: { ...chosen.status, not_started: 'url(x)' } },
      null,
      { ...chosenTable, status: { ...chosenTable.status, not_started: 'url(x)' } },
    );
    expect(table(groups)).toEqual([
      ['colors.statuses', [['not_started', 'url(x)', '#64748b'], ['in_progress', '#0000ff', '#0000ff'], ['done', '#112233', '#112233']]],
      ['colors.priorities', [['high', '#aa0000', '#aa0000'], ['medium', null, '#eab308'], ['low', null, '#22c55e']]],
      ['colors.overdue', [['overdue', '#ff00ff', '#ff00ff']]],
    ]);
  });

  it('stores only the changed member through setColors', () => {
    const [statuses, priorities, overdue] = colorGroups({ kind: 'global' }, chosen, null, chosenTable);
    expect(statuses.rows[2].change('#abcdef')).toEqual({ op: 'setColors', args: { partial: { status: { done: '#abcdef' } } } });
    expect(priorities.rows[0].change(null)).toEqual({ op: 'setColors', args: { partial: { priority: { high: null } } } });
    expect(overdue.rows[0].change('#010203')).toEqual({ op: 'setColors', args: { partial: { overdue: '#010203' } } });
  });
});

describe('colorGroups in the project scope', () => {
  it('has the status rows only; an unset row shows the workspace colour, else the built-in one, as Default', () => {
    const groups = colorGroups({ kind: 'project', projectId: 'p1' }, chosen, { in_progress: '#00ff00' }, chosenTable);
    expect(table(groups)).toEqual([
      ['colors.statuses', [['not_started', null, '#64748b'], ['in_progress', '#00ff00', '#00ff00'], ['done', null, '#112233']]],
    ]);
  });

  it('stores one status of the project through setProjectStatusColors', () => {
    const [statuses] = colorGroups({ kind: 'project', projectId: 'p1' }, unset, null, unsetTable);
    expect(statuses.rows[0].change('#123456')).toEqual({
      op: 'setProjectStatusColors',
      args: { projectId: 'p1', colors: { not_started: '#123456' } },
    });
    expect(statuses.rows[1].change(null)).toEqual({
      op: 'setProjectStatusColors',
      args: { projectId: 'p1', colors: { in_progress: null } },
    });
  });
});

describe('pickerStart', () => {
  it.each([
    ['#22C55E', '#22c55e'],
    ['#abc', '#000000'],
    ['rgb(1, 2, 3)', '#000000'],
    ['#22c55e80', '#000000'],
  ])('%s starts the picker at %s', (color, expected) => {
    expect(pickerStart(color)).toBe(expected);
  });
});
