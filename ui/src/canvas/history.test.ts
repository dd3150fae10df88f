import { describe, expect, it } from 'vitest';
import { CanvasHistory } from './history';

const history = (limit?: number) => new CanvasHistory<{ n: number }>({ n: 0 }, (snapshot) => String(snapshot.n), limit);

describe('CanvasHistory', () => {
  it('records changes, skips a snapshot equal to the present, and empties the future on a new change', () => {
    const h = history();
    expect(h.record({ n: 0 })).toBe(false);
    expect(h.record({ n: 1 })).toBe(true);
    expect(h.record({ n: 2 })).toBe(true);
    expect(h.undo()).toEqual({ n: 1 });
    expect(h.canRedo).toBe(true);
    // The shown state comes back as the next record and is taken as the present, not a step.
    expect(h.record({ n: 1 })).toBe(false);
    expect(h.record({ n: 5 })).toBe(true);
    expect(h.canRedo).toBe(false);
    expect(h.undo()).toEqual({ n: 1 });
    expect(h.undo()).toEqual({ n: 0 });
    expect(h.undo()).toBeNull();
  });

  it('undoes and redoes in order, and does nothing at either end', () => {
    const h = history();
    for (const n of [1, 2, 3]) h.record({ n });
    expect(h.redo()).toBeNull();
    expect([h.undo(), h.undo()]).toEqual([{ n: 2 }, { n: 1 }]);
    expect([h.redo(), h.redo(), h.redo()]).toEqual([{ n: 2 }, { n: 3 }, null]);
  });

  it('takes the state the board measured after an undo as the present', () => {
    const h = new CanvasHistory<{ n: number; measured?: boolean }>({ n: 0 }, (snapshot) => JSON.stringify(snapshot));
    h.record({ n: 1 });
    h.undo();
    expect(h.record({ n: 0, measured: true })).toBe(false);
    expect(h.redo()).toEqual({ n: 1 });
    expect(h.undo()).toEqual({ n: 0, measured: true });
  });

  it('keeps only the 50 most recent snapshots behind the present', () => {
    const h = history();
    for (let n = 1; n <= 51; n += 1) h.record({ n });
    const undone: number[] = [];
    for (let step = h.undo(); step; step = h.undo()) undone.push(step.n);
    expect(undone).toHaveLength(50);
    expect(undone.at(-1)).toBe(1);
  });

  it('starts afresh on reset', () => {
    const h = history();
    h.record({ n: 1 });
    h.reset({ n: 7 });
    expect([h.canUndo, h.canRedo]).toEqual([false, false]);
    expect(h.record({ n: 7 })).toBe(false);
  });
});
