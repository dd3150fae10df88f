// The window of laid-out blocks in a long document: which blocks it keeps,
// that its style rules hide exactly the others once the spacers sit among the
// blocks, and how it follows typing, new lines, jumps and selections.
import { getSchema } from '@tiptap/core';
import type { Node as PmNode } from '@tiptap/pm/model';
import { AllSelection, EditorState, TextSelection, type Transaction } from '@tiptap/pm/state';
import { describe, expect, it } from 'vitest';
import { buildExtensions } from '../extensions';
import { changesStayInsideBlocks, gapsBetween, hidingRules, shownRanges, viewportWindowPlugin } from './viewportWindow';
import { kChunkSize, planShownRanges, type BlockRange, type WindowInput } from './windowPlan';

const schema = getSchema(buildExtensions());

function paragraphs(count: number): PmNode {
  const content = Array.from({ length: count }, (_, i) => ({ type: 'paragraph', content: [{ type: 'text', text: `Line ${i}` }] }));
  return schema.nodeFromJSON({ type: 'doc', content });
}

/** Position just inside the top-level block at `index`. */
function inside(doc: PmNode, index: number): number {
  let pos = 0;
  for (let i = 0; i < index; i += 1) pos += doc.child(i).nodeSize;
  return pos + 1;
}

const contains = (ranges: readonly BlockRange[], index: number) => ranges.some((r) => index >= r.start && index < r.end);

describe('planShownRanges', () => {
  const base: WindowInput = { childCount: 10000, focus: 5000, anchor: 5000, head: 5000, pin: null };
  const cases: [string, Partial<WindowInput>, BlockRange[]][] = [
    ['caret in view: two chunks each side of its chunk', {}, [{ start: 4864, end: 5184 }]],
    ['at the start: cut at the first block', { focus: 3, anchor: 3, head: 3 }, [{ start: 0, end: 192 }]],
    ['at the end: cut at the last block', { focus: 9999, anchor: 9999, head: 9999 }, [{ start: 9856, end: 10000 }]],
    ['reading far from the caret: two windows', { focus: 100 }, [{ start: 0, end: 256 }, { start: 4864, end: 5184 }]],
    ['a far jump pinned: a third window', { focus: 100, pin: 9000 }, [{ start: 0, end: 256 }, { start: 4864, end: 5184 }, { start: 8832, end: 9152 }]],
    ['windows less than a chunk apart are joined', { focus: 5000 + 6 * kChunkSize }, [{ start: 4864, end: 5568 }]],
    ['a selection over many blocks lays them all out', { anchor: 1000, head: 9000 }, [{ start: 832, end: 9152 }]],
  ];
  it.each(cases)('%s', (_what, input, expected) => {
    expect(planShownRanges({ ...base, ...input })).toEqual(expected);
  });

  it('always lays out the blocks of the viewport and of both selection ends', () => {
    for (const [focus, anchor, head] of [[0, 9999, 9999], [7000, 12, 40], [9999, 0, 9999], [4000, 4000, 3999]] as const) {
      const ranges = planShownRanges({ childCount: 10000, focus, anchor, head, pin: null });
      for (const index of [focus, anchor, head]) expect(contains(ranges, index), `block ${index}`).toBe(true);
    }
  });
});

describe('hidingRules', () => {
  // The editor root's children as the window lays them out: a spacer before
  // each hidden run, the blocks, and the style element last.
  function hiddenBlocks(ranges: BlockRange[], childCount: number): number[] {
    const gaps = gapsBetween(ranges, childCount);
    const children: (number | 'spacer' | 'style')[] = [];
    for (let i = 0; i < childCount; i += 1) {
      if (gaps.some((gap) => gap.start === i)) children.push('spacer');
      children.push(i);
    }
    children.push('style');
    const bounds = [...hidingRules('r', gaps).matchAll(/nth-child\(n\+(\d+)\):nth-child\(-n\+(\d+)\)/g)].map((m) => [Number(m[1]), Number(m[2])]);
    return children.filter((child, i) => typeof child === 'number' && bounds.some(([a, b]) => i + 1 >= a! && i + 1 <= b!)) as number[];
  }

  it.each([
    ['one window in the middle', [{ start: 100, end: 300 }], 1000],
    ['a window at the start', [{ start: 0, end: 200 }], 1000],
    ['a window at the end', [{ start: 800, end: 1000 }], 1000],
    ['three windows', [{ start: 50, end: 60 }, { start: 400, end: 500 }, { start: 990, end: 995 }], 1000],
  ] as [string, BlockRange[], number][])('%s: exactly the blocks outside the windows are hidden', (_what, ranges, count) => {
    const expected = Array.from({ length: count }, (_, i) => i).filter((i) => !contains(ranges, i));
    expect(hiddenBlocks(ranges, count)).toEqual(expected);
  });

  it('names the root it belongs to, so two open editors do not hide each other’s blocks', () => {
    expect(hidingRules('abc', [{ start: 0, end: 5 }])).toMatch(/^\[data-vw="abc"\] > /);
  });
});

describe('the window while editing', () => {
  const threshold = 2000;
  const start = (count = 3000, at = 1) => {
    const doc = paragraphs(count);
    return EditorState.create({ doc, plugins: [viewportWindowPlugin(threshold)], selection: TextSelection.create(doc, inside(doc, 0) + at - 1) });
  };
  const apply = (state: EditorState, tr: Transaction) => state.apply(tr);
  const headBlock = (state: EditorState) => state.selection.$head.index(0);

  it('is off for documents shorter than the threshold', () => {
    expect(shownRanges(start(1999))).toBeNull();
    expect(shownRanges(start(2000))).not.toBeNull();
  });

  it('keeps its ranges and maps its widgets while typing inside a block', () => {
    let state = start();
    const ranges = shownRanges(state);
    state = apply(state, state.tr.insertText('typed', 3));
    expect(shownRanges(state)).toBe(ranges);
  });

  it('lays out a new line made with Enter, and the block the caret jumps to', () => {
    let state = start();
    state = apply(state, state.tr.setSelection(TextSelection.create(state.doc, inside(state.doc, 150) + 2)));
    state = apply(state, state.tr.split(state.selection.from));
    expect(state.doc.childCount).toBe(3001);
    expect(contains(shownRanges(state)!, headBlock(state))).toBe(true);
    state = apply(state, state.tr.setSelection(TextSelection.atEnd(state.doc)));
    expect(contains(shownRanges(state)!, state.doc.childCount - 1)).toBe(true);
  });

  it('lays out everything between the ends of a selection, and all of a select-all', () => {
    let state = start();
    state = apply(state, state.tr.setSelection(TextSelection.create(state.doc, inside(state.doc, 10), inside(state.doc, 2500))));
    expect(shownRanges(state)!.some((r) => r.start <= 10 && r.end > 2500)).toBe(true);
    state = apply(state, state.tr.setSelection(new AllSelection(state.doc)));
    expect(shownRanges(state)).toEqual([{ start: 0, end: 3000 }]);
  });

  it('turns off when the document shrinks well below the threshold, not at the first deleted line', () => {
    let state = start(2000);
    state = apply(state, state.tr.delete(inside(state.doc, 1999) - 1, state.doc.content.size));
    expect(shownRanges(state)).not.toBeNull();
    state = apply(state, state.tr.delete(inside(state.doc, 1000) - 1, state.doc.content.size));
    expect(shownRanges(state)).toBeNull();
  });
});

describe('changesStayInsideBlocks', () => {
  const doc = paragraphs(10);
  const state = EditorState.create({ doc });
  const cases: [string, (s: EditorState) => Transaction, boolean][] = [
    ['typing inside a line', (s) => s.tr.insertText('x', inside(s.doc, 3) + 1), true],
    ['deleting inside a line', (s) => s.tr.delete(inside(s.doc, 3), inside(s.doc, 3) + 2), true],
    ['a mark over two lines', (s) => s.tr.addMark(inside(s.doc, 2), inside(s.doc, 4), schema.marks.bold!.create()), true],
    ['splitting a line', (s) => s.tr.split(inside(s.doc, 3) + 2), false],
    ['joining two lines', (s) => s.tr.join(inside(s.doc, 4) - 1), false],
    ['turning a line into a heading', (s) => s.tr.setNodeMarkup(inside(s.doc, 3) - 1, schema.nodes.heading, { level: 2 }), false],
    [
      'a split and a join elsewhere, same count',
      (s) => {
        const tr = s.tr.split(inside(s.doc, 1) + 2);
        return tr.join(inside(tr.doc, 7) - 1);
      },
      false,
    ],
  ];
  it.each(cases)('%s: %s', (_what, edit, expected) => {
    expect(changesStayInsideBlocks(edit(state))).toBe(expected);
  });
});
