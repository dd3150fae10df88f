// Heights of blocks for the spacers: a block's own measured height while its
// node lives, the height at its index after a reload replaced every node (only
// when the block there looks the same), and otherwise the average of its type.
import { getSchema } from '@tiptap/core';
import { describe, expect, it } from 'vitest';
import { buildExtensions } from '../extensions';
import { BlockHeights } from './blockHeights';

const schema = getSchema(buildExtensions());
const paragraph = (text: string) => schema.nodeFromJSON({ type: 'paragraph', content: [{ type: 'text', text }] });
const heading = (text: string) => schema.nodeFromJSON({ type: 'heading', attrs: { level: 2 }, content: [{ type: 'text', text }] });

describe('BlockHeights', () => {
  it('knows a measured node, then the same-looking block at its index, then the type average', () => {
    const heights = new BlockHeights();
    const first = paragraph('first line');
    heights.record(first, 0, 30);
    heights.record(paragraph('a much longer line that wrapped'), 1, 60);
    expect(heights.heightOf(first, 0)).toBe(30);
    // A reload makes new nodes: the block at index 0 has the same type and size.
    expect(heights.heightOf(paragraph('first line'), 0)).toBe(30);
    // Another size at that index, or an unmeasured index: the paragraphs' average.
    expect(heights.heightOf(paragraph('changed'), 0)).toBe(45);
    expect(heights.heightOf(paragraph('never seen'), 7)).toBe(45);
    // No heading measured yet: the default.
    expect(heights.heightOf(heading('Title'), 3)).toBe(28);
  });

  it('keeps the average right when a node is measured again', () => {
    const heights = new BlockHeights();
    const node = paragraph('grows');
    heights.record(node, 0, 20);
    heights.record(node, 0, 40);
    heights.record(paragraph('other'), 1, 40);
    expect(heights.heightOf(paragraph('unseen line'), 5)).toBe(40);
  });

  it('forgets everything when cleared, and ignores impossible heights', () => {
    const heights = new BlockHeights();
    const node = paragraph('line');
    heights.record(node, 0, 30);
    heights.record(paragraph('bad'), 1, Number.NaN);
    heights.record(paragraph('worse'), 2, -5);
    expect(heights.heightOf(paragraph('any text'), 9)).toBe(30);
    heights.clear();
    expect(heights.heightOf(node, 0)).toBe(28);
  });
});
