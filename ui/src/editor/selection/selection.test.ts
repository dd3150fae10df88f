// Sentence bounds on texts and documents, and the line search over a laid-out
// block drawn as fixed-width characters.
import { getSchema } from '@tiptap/core';
import { Node } from '@tiptap/pm/model';
import { AllSelection, EditorState, TextSelection } from '@tiptap/pm/state';
import { describe, expect, it } from 'vitest';
import { buildExtensions } from '../extensions';
import { lineRangeAt, nearestIndex, type BoxAt } from './lineSelection';
import { sentenceBounds, sentenceSelectionRange } from './sentenceSelection';

describe('sentence bounds in a text', () => {
  const text = 'One two. Three four!  Five? Six';
  // [what, from, to, expected sentence]
  const cases: [string, number, number, string][] = [
    ['caret in the first sentence', 2, 2, 'One two.'],
    ['caret at the block start', 0, 0, 'One two.'],
    ['caret in the middle sentence', 12, 12, 'Three four!'],
    ['caret right before a terminator', 18, 18, 'Three four!'],
    ['caret right after a terminator takes the next sentence', 8, 8, 'Three four!'],
    ['selection across two sentences', 5, 12, 'One two. Three four!'],
    ['selection ending on a terminator stops there', 9, 20, 'Three four!'],
    ['doubled whitespace after "!" is skipped', 22, 23, 'Five?'],
    ['last sentence runs to the block end', 29, 29, 'Six'],
    ['whole text', 0, text.length, text],
  ];
  it.each(cases)('%s', (_what, from, to, expected) => {
    const bounds = sentenceBounds(text, from, to);
    expect(text.slice(bounds.from, bounds.to)).toBe(expected);
  });

  it('keeps bounds that already are whole sentences', () => {
    expect(sentenceBounds(text, 9, 20)).toEqual({ from: 9, to: 20 });
    expect(sentenceBounds('Hello.', 0, 6)).toEqual({ from: 0, to: 6 });
  });

  it('handles texts without terminators, empty texts and trailing whitespace', () => {
    expect(sentenceBounds('no end here', 3, 5)).toEqual({ from: 0, to: 11 });
    expect(sentenceBounds('', 0, 0)).toEqual({ from: 0, to: 0 });
    // Nothing follows the last terminator but spaces: an empty range at the end, never reversed.
    expect(sentenceBounds('Done.   ', 6, 6)).toEqual({ from: 8, to: 8 });
  });
});

describe('sentence selection in a document', () => {
  const schema = getSchema(buildExtensions());
  type Json = Record<string, unknown>;
  const paragraph = (...content: Json[]): Json => ({ type: 'paragraph', content });
  const text = (value: string): Json => ({ type: 'text', text: value });
  const mention: Json = { type: 'taskMention', attrs: { taskId: 't1', label: 'x' } };
  const doc = Node.fromJSON(schema, {
    type: 'doc',
    content: [
      paragraph(text('First one. Second '), mention, text(' two. Third.')),
      paragraph(text('Next block. Its end')),
    ],
  });
  const selected = (from: number, to: number) => {
    const state = EditorState.create({ doc, selection: TextSelection.create(doc, from, to) });
    const range = sentenceSelectionRange(state);
    return range && doc.textBetween(range.from, range.to, '|', '@');
  };

  it('counts an inline chip as one character of the block text', () => {
    // Position 14 is inside "Second", before the chip.
    expect(selected(14, 14)).toBe('Second @ two.');
    // Just after the chip, inside the same sentence.
    expect(selected(20, 21)).toBe('Second @ two.');
  });

  it('grows a selection over two blocks at both ends', () => {
    const secondBlock = doc.child(0).nodeSize;
    expect(selected(14, secondBlock + 3)).toBe('Second @ two. Third.|Next block.');
  });

  it('gives nothing outside text blocks', () => {
    const all = EditorState.create({ doc, selection: new AllSelection(doc) });
    expect(sentenceSelectionRange(all)).toBeNull();
  });
});

/** A block laid out as lines of `perLine` characters, each line 20 px tall with 6 px between lines. */
function layout(perLine: number, from: number): BoxAt {
  const kLine = 26;
  const kGlyph = 20;
  return (pos, side) => {
    // The character the side points at; a wrap point belongs to the line of that character.
    const index = Math.max(0, side < 0 ? pos - from - 1 : pos - from);
    const line = Math.floor(index / perLine);
    return { top: line * kLine, bottom: line * kLine + kGlyph };
  };
}

describe('line search', () => {
  // A block of 25 characters at positions 1..26, 10 to a line: lines 1..11, 11..21, 21..26.
  const boxAt = layout(10, 1);
  // [what, y, from, to]
  const cases: [string, number, number, number][] = [
    ['first line', 10, 1, 11],
    ['second line', 36, 11, 21],
    ['last, short line', 60, 21, 26],
    ['within the 2 px slack below a line', 21, 1, 11],
    ['in the gap nearer to the line above', 23, 1, 11],
    ['in the gap nearer to the line below', 25, 11, 21],
    ['above the block', -30, 1, 11],
    ['below the block', 400, 21, 26],
  ];
  it.each(cases)('%s', (_what, y, from, to) => {
    expect(lineRangeAt(1, 26, y, boxAt)).toEqual({ from, to });
  });

  it('selects nothing but a caret in an empty block', () => {
    expect(lineRangeAt(5, 5, 10, () => ({ top: 0, bottom: 20 }))).toEqual({ from: 5, to: 5 });
  });

  it('finds the block nearest to a height', () => {
    const blocks = [
      { top: 0, bottom: 30 },
      { top: 40, bottom: 100 },
      { top: 120, bottom: 140 },
    ];
    const at = (y: number) => nearestIndex(blocks.length, y, (i) => blocks[i]!);
    expect([at(-10), at(15), at(35), at(37), at(70), at(111), at(500)]).toEqual([0, 0, 0, 1, 1, 2, 2]);
  });
});
