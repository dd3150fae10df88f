import { describe, expect, it } from 'vitest';
import { treeKeyAction, type KeyRow } from './treeKeys';

// 0 folder a (open)
// 1   folder b (closed)
// 2   project p3
// 3 folder d (open, empty)
// 4 project p1
const rows: KeyRow[] = [{ depth: 0, open: true }, { depth: 1, open: false }, { depth: 1 }, { depth: 0, open: true }, { depth: 0 }];

describe('treeKeyAction', () => {
  it.each([
    ['ArrowDown', 0, { move: 1 }],
    ['ArrowDown', 4, { move: 4 }],
    ['ArrowUp', 2, { move: 1 }],
    ['ArrowUp', 0, { move: 0 }],
    ['Home', 3, { move: 0 }],
    ['End', 1, { move: 4 }],
    // Right: a closed folder opens, an open one is entered, an empty open one and a project stay.
    ['ArrowRight', 1, { toggle: 1 }],
    ['ArrowRight', 0, { move: 1 }],
    ['ArrowRight', 3, { move: 3 }],
    ['ArrowRight', 2, { move: 2 }],
    // Left: an open folder closes, anything else goes to its folder, a root row stays.
    ['ArrowLeft', 0, { toggle: 0 }],
    ['ArrowLeft', 1, { move: 0 }],
    ['ArrowLeft', 2, { move: 0 }],
    ['ArrowLeft', 4, { move: 4 }],
    ['a', 0, null],
    ['Tab', 0, null],
  ] as const)('%s on row %i', (key, index, expected) => {
    expect(treeKeyAction(rows, index, key)).toEqual(expected);
  });

  it('starts at the first row when no row is current, and does nothing in an empty tree', () => {
    expect(treeKeyAction(rows, -1, 'a')).toBeNull();
    expect(treeKeyAction(rows, -1, 'ArrowDown')).toEqual({ move: 0 });
    expect(treeKeyAction([], 0, 'ArrowDown')).toBeNull();
  });
});
