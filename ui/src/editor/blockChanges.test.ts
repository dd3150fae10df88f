import { describe, expect, it } from 'vitest';
import { changedBlocks } from './blockChanges';

const [a, b, c, d, x, y] = ['a', 'b', 'c', 'd', 'x', 'y'].map((name) => ({ name }));

describe('changedBlocks', () => {
  it.each([
    ['a middle block replaced', [a, b, c], [a, x, c], { from: 1, to: 2, toNow: 2 }],
    ['the first block replaced', [a, b, c], [x, b, c], { from: 0, to: 1, toNow: 1 }],
    ['the last block replaced', [a, b, c], [a, b, x], { from: 2, to: 3, toNow: 3 }],
    ['a block split in two (Enter)', [a, b, c], [a, x, y, c], { from: 1, to: 2, toNow: 3 }],
    ['inserted before the first', [a, b], [x, a, b], { from: 0, to: 0, toNow: 1 }],
    ['appended after the last', [a, b], [a, b, x], { from: 2, to: 2, toNow: 3 }],
    ['the first deleted', [a, b, c], [b, c], { from: 0, to: 1, toNow: 0 }],
    ['the last deleted', [a, b, c], [a, b], { from: 2, to: 3, toNow: 2 }],
    ['edits at both ends span the middle', [a, b, c, d], [x, b, c, y], { from: 0, to: 4, toNow: 4 }],
    ['everything replaced', [a, b], [x], { from: 0, to: 2, toNow: 1 }],
    // A repeated object must not be counted in both the kept head and tail.
    ['a repeated block deleted', [a, a, a], [a, a], { from: 2, to: 3, toNow: 2 }],
  ])('%s', (_name, saved, current, change) => {
    expect(changedBlocks(saved, current)).toEqual(change);
  });

  it('answers null when every block is the same object', () => {
    expect(changedBlocks([a, b], [a, b])).toBeNull();
  });

  it('tells equal but different objects apart', () => {
    expect(changedBlocks([a], [{ name: 'a' }])).toEqual({ from: 0, to: 1, toNow: 1 });
  });
});
