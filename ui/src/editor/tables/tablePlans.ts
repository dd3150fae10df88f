// What the table tools change, worked out apart from the editor: which cell
// sides a border choice sets, and the column widths that fit a table to its
// wrapper. Cells are named by the keys of a grid (a table map: one entry per
// grid slot, row by row, a merged cell repeating its key over its slots).
import type { CellBorder } from '../nodes/tableCells';

export type BorderSide = 'borderTop' | 'borderRight' | 'borderBottom' | 'borderLeft';
export type BorderPatch = Partial<Record<BorderSide, CellBorder | null>>;
export type BorderMode = 'outline' | 'eachCell';

export interface TableGrid<Key> {
  width: number;
  height: number;
  /** The key of the cell in each slot, row after row. */
  map: readonly Key[];
}

/** A rectangle of grid slots; `right` and `bottom` are exclusive. */
export interface GridRect {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

/**
 * The sides each cell gets for a border choice on a rectangle. "Outline" sets
 * the rectangle's outer sides, "each cell" all four sides of every cell in
 * it. The cells just outside take the facing side as well, so both cells of
 * a shared edge draw the same line whichever of them the browser paints.
 */
export function borderPlan<Key>(
  grid: TableGrid<Key>,
  rect: GridRect,
  mode: BorderMode,
  value: CellBorder | null,
): Map<Key, BorderPatch> {
  const plan = new Map<Key, BorderPatch>();
  const set = (row: number, col: number, side: BorderSide) => {
    if (row < 0 || col < 0 || row >= grid.height || col >= grid.width) return;
    const key = grid.map[row * grid.width + col];
    plan.set(key, { ...plan.get(key), [side]: value });
  };
  for (let row = rect.top; row < rect.bottom; row += 1) {
    for (let col = rect.left; col < rect.right; col += 1) {
      if (mode === 'eachCell' || row === rect.top) set(row, col, 'borderTop');
      if (mode === 'eachCell' || row === rect.bottom - 1) set(row, col, 'borderBottom');
      if (mode === 'eachCell' || col === rect.left) set(row, col, 'borderLeft');
      if (mode === 'eachCell' || col === rect.right - 1) set(row, col, 'borderRight');
    }
  }
  for (let col = rect.left; col < rect.right; col += 1) {
    set(rect.top - 1, col, 'borderBottom');
    set(rect.bottom, col, 'borderTop');
  }
  for (let row = rect.top; row < rect.bottom; row += 1) {
    set(row, rect.left - 1, 'borderRight');
    set(row, rect.right, 'borderLeft');
  }
  return plan;
}

export const kMinColumnWidth = 24;

/**
 * Column widths that fill the wrapper: the target is the wrapper's inner
 * width less 2 px (the table's own border), never below the minimum per
 * column. Known widths are scaled to it keeping their proportions; without
 * them (or with any column unmeasured) the target is split equally. Rounding
 * leaves a remainder that goes to the last column.
 */
export function fitColumnWidths(rendered: readonly (number | null)[], wrapperInnerWidth: number): number[] {
  const count = rendered.length;
  if (count === 0) return [];
  const target = Math.max(kMinColumnWidth * count, Math.round(wrapperInnerWidth) - 2);
  const known = rendered.every((width) => width !== null && Number.isFinite(width) && width > 0);
  const current = known ? (rendered as number[]) : rendered.map(() => 1);
  const total = current.reduce((sum, width) => sum + width, 0);
  const widths = current.map((width) => Math.max(kMinColumnWidth, Math.round((width * target) / total)));
  const remainder = target - widths.reduce((sum, width) => sum + width, 0);
  widths[count - 1] = Math.max(kMinColumnWidth, widths[count - 1] + remainder);
  return widths;
}

export interface CellSpan {
  colspan: number;
  rowspan: number;
}

/**
 * Each cell's `colwidth`: the widths of the grid columns it covers. A row's
 * cells start at the first slot not taken by a cell reaching down from a row
 * above, so a row under a tall cell is measured by grid column, not by the
 * cell's index in its row.
 */
export function cellColumnWidths(rows: readonly (readonly CellSpan[])[], widths: readonly number[]): number[][][] {
  const taken: boolean[][] = rows.map(() => []);
  return rows.map((cells, row) => {
    let col = 0;
    return cells.map(({ colspan, rowspan }) => {
      while (taken[row][col]) col += 1;
      for (let r = row; r < Math.min(rows.length, row + rowspan); r += 1)
        for (let c = col; c < col + colspan; c += 1) taken[r][c] = true;
      const spanned = Array.from({ length: colspan }, (_, offset) => widths[col + offset] ?? kMinColumnWidth);
      col += colspan;
      return spanned;
    });
  });
}
