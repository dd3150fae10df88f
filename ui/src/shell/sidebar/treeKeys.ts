// The sidebar tree by keyboard, as a tree widget does it: Up and Down move
// between the visible rows, Right opens a closed folder or enters an open one,
// Left closes an open folder or goes to the row's folder, Home and End go to
// the ends. Works on the flat list of visible rows in tree order.

export interface KeyRow {
  depth: number;
  /** For folder rows: whether the folder is open; absent for projects. */
  open?: boolean;
}

export type TreeKeyAction = { move: number } | { toggle: number } | null;

const kTreeKeys = new Set(['ArrowDown', 'ArrowUp', 'Home', 'End', 'ArrowRight', 'ArrowLeft']);

/** What `key` does on the row at `index` (null: the key is not the tree's). */
export function treeKeyAction(rows: readonly KeyRow[], index: number, key: string): TreeKeyAction {
  if (rows.length === 0 || !kTreeKeys.has(key)) return null;
  const row = rows[index];
  if (!row) return { move: 0 };
  switch (key) {
    case 'ArrowDown':
      return { move: Math.min(rows.length - 1, index + 1) };
    case 'ArrowUp':
      return { move: Math.max(0, index - 1) };
    case 'Home':
      return { move: 0 };
    case 'End':
      return { move: rows.length - 1 };
    case 'ArrowRight':
      if (row.open === false) return { toggle: index };
      if (row.open && rows[index + 1]?.depth === row.depth + 1) return { move: index + 1 };
      return { move: index };
    case 'ArrowLeft': {
      if (row.open) return { toggle: index };
      for (let at = index - 1; at >= 0; at -= 1) {
        if (rows[at]!.depth < row.depth) return { move: at };
      }
      return { move: index };
    }
  }
  return null;
}
