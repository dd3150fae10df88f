import { describe, expect, it } from 'vitest';
import type { CellBorder } from '../nodes/tableCells';
import {
  borderPlan,
  cellColumnWidths,
  fitColumnWidths,
  type BorderMode,
  type BorderPatch,
  type GridRect,
} from './tablePlans';

/** A grid from rows of cell names; a name repeated over slots is one merged cell. */
function grid(...rows: string[]) {
  const cells = rows.map((row) => row.split(' '));
  return { width: cells[0].length, height: cells.length, map: cells.flat() };
}

/** The plan as a plain object with sides written as t/r/b/l, e.g. { a: 'tl' }. */
function sides(plan: Map<string, BorderPatch>, value: CellBorder | null): Record<string, string> {
  const letters: [keyof BorderPatch, string][] = [
    ['borderTop', 't'],
    ['borderRight', 'r'],
    ['borderBottom', 'b'],
    ['borderLeft', 'l'],
  ];
  const out: Record<string, string> = {};
  for (const [key, patch] of [...plan].sort(([a], [b]) => a.localeCompare(b))) {
    for (const [side] of letters) if (side in patch) expect(patch[side]).toBe(value);
    out[key] = letters
      .filter(([side]) => side in patch)
      .map(([, letter]) => letter)
      .join('');
  }
  return out;
}

const threeByThree = grid('a b c', 'd e f', 'g h i');
const rect = (left: number, top: number, right: number, bottom: number): GridRect => ({ left, top, right, bottom });

describe('border plan', () => {
  const cases: { name: string; table: ReturnType<typeof grid>; rect: GridRect; mode: BorderMode; expected: Record<string, string> }[] = [
    {
      name: 'outline of a 2×2 selection in the top left corner',
      table: threeByThree,
      rect: rect(0, 0, 2, 2),
      mode: 'outline',
      expected: { a: 'tl', b: 'tr', c: 'l', d: 'bl', e: 'rb', f: 'l', g: 't', h: 't' },
    },
    {
      name: 'each cell of a 2×2 selection in the top left corner',
      table: threeByThree,
      rect: rect(0, 0, 2, 2),
      mode: 'eachCell',
      expected: { a: 'trbl', b: 'trbl', c: 'l', d: 'trbl', e: 'trbl', f: 'l', g: 't', h: 't' },
    },
    {
      name: 'outline of a 2×2 selection in the bottom right corner',
      table: threeByThree,
      rect: rect(1, 1, 3, 3),
      mode: 'outline',
      expected: { b: 'b', c: 'b', d: 'r', e: 'tl', f: 'tr', g: 'r', h: 'bl', i: 'rb' },
    },
    {
      name: 'each cell of a 2×2 selection in the bottom right corner',
      table: threeByThree,
      rect: rect(1, 1, 3, 3),
      mode: 'eachCell',
      expected: { b: 'b', c: 'b', d: 'r', e: 'trbl', f: 'trbl', g: 'r', h: 'trbl', i: 'trbl' },
    },
    {
      name: 'the caret cell in the middle and its four neighbours',
      table: threeByThree,
      rect: rect(1, 1, 2, 2),
      mode: 'outline',
      expected: { b: 'b', d: 'r', e: 'trbl', f: 'l', h: 't' },
    },
    {
      name: 'a corner cell: nothing outside the table',
      table: threeByThree,
      rect: rect(2, 2, 3, 3),
      mode: 'outline',
      expected: { f: 'b', h: 'r', i: 'trbl' },
    },
    {
      name: 'a whole row spanning the table edge to edge',
      table: threeByThree,
      rect: rect(0, 1, 3, 2),
      mode: 'outline',
      expected: { a: 'b', b: 'b', c: 'b', d: 'tbl', e: 'tb', f: 'trb', g: 't', h: 't', i: 't' },
    },
    {
      name: 'a merged cell counts once and gets all its outer sides',
      table: grid('a a b', 'c d e'),
      rect: rect(0, 0, 2, 1),
      mode: 'outline',
      expected: { a: 'trbl', b: 'l', c: 't', d: 't' },
    },
    {
      name: 'a tall merged neighbour takes the facing side',
      table: grid('a b', 'a c'),
      rect: rect(1, 0, 2, 2),
      mode: 'outline',
      expected: { a: 'r', b: 'trl', c: 'rbl' },
    },
  ];

  it.each(cases)('$name', ({ table, rect, mode, expected }) => {
    expect(sides(borderPlan(table, rect, mode, 'thick'), 'thick')).toEqual(expected);
  });

  it('stores null for None on the same sides', () => {
    const plan = borderPlan(threeByThree, rect(0, 0, 2, 2), 'outline', null);
    expect(sides(plan, null)).toEqual({ a: 'tl', b: 'tr', c: 'l', d: 'bl', e: 'rb', f: 'l', g: 't', h: 't' });
    expect(plan.get('a')).toEqual({ borderTop: null, borderLeft: null });
  });
});

describe('fit to width', () => {
  it.each([
    { name: 'scales known widths to the wrapper less 2 px', rendered: [100, 200, 100], wrapper: 802, expected: [200, 400, 200] },
    { name: 'gives the rounding remainder to the last column', rendered: [100, 100, 100], wrapper: 1002, expected: [333, 333, 334] },
    { name: 'splits equally when no width is known', rendered: [null, null], wrapper: 500, expected: [249, 249] },
    { name: 'splits equally when a column is unmeasured', rendered: [300, null, 0], wrapper: 302, expected: [100, 100, 100] },
    { name: 'never goes below 24 px a column in a narrow wrapper', rendered: [50, 50, 50], wrapper: 50, expected: [24, 24, 24] },
    { name: 'clamps a tiny column and takes the excess off the last', rendered: [10, 1000], wrapper: 302, expected: [24, 276] },
    { name: 'keeps the last column at 24 px even past the target', rendered: [1000, 1000, 1], wrapper: 100, expected: [49, 49, 24] },
    { name: 'rounds a fractional wrapper width', rendered: [1, 1], wrapper: 401.6, expected: [200, 200] },
  ])('$name', ({ rendered, wrapper, expected }) => {
    expect(fitColumnWidths(rendered, wrapper)).toEqual(expected);
  });

  it('keeps the proportions and hits the target exactly when nothing is clamped', () => {
    const widths = fitColumnWidths([123, 45, 301, 77], 1000);
    expect(widths.reduce((sum, width) => sum + width, 0)).toBe(998);
    expect(widths[2] / widths[1]).toBeCloseTo(301 / 45, 1);
  });

  it('has nothing to fit without columns', () => {
    expect(fitColumnWidths([], 500)).toEqual([]);
  });
});

describe('cell column widths', () => {
  const widths = [100, 200, 300];
  const cell = (colspan = 1, rowspan = 1) => ({ colspan, rowspan });

  it('assigns by grid column under a cell that spans rows from the left', () => {
    const rows = [[cell(1, 2), cell(), cell()], [cell(), cell()], [cell(2), cell()]];
    expect(cellColumnWidths(rows, widths)).toEqual([
      [[100], [200], [300]],
      [[200], [300]],
      [[100, 200], [300]],
    ]);
  });

  it('skips a slot taken in the middle of a row', () => {
    const rows = [[cell(), cell(1, 3), cell()], [cell(), cell()], [cell(), cell()]];
    expect(cellColumnWidths(rows, widths)).toEqual([
      [[100], [200], [300]],
      [[100], [300]],
      [[100], [300]],
    ]);
  });

  it('gives a merged block the widths of every column it spans', () => {
    const rows = [[cell(2, 2), cell()], [cell()]];
    expect(cellColumnWidths(rows, widths)).toEqual([[[100, 200], [300]], [[300]]]);
  });
});
