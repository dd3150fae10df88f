// The hints follow each change where it happened, yet always equal the hints a
// walk over the whole document gives: the document hint moves with the first
// block, to-do and toggle hints come and go with their text.
import { getSchema } from '@tiptap/core';
import type { Node as PmNode } from '@tiptap/pm/model';
import { EditorState, type Transaction } from '@tiptap/pm/state';
import type { DecorationSet } from '@tiptap/pm/view';
import { describe, expect, it } from 'vitest';
import { buildExtensions } from './extensions';
import { decoratePlaceholders, updatePlaceholders } from './placeholders';

const schema = getSchema(buildExtensions());
const texts = { doc: 'Describe', toggle: 'Toggle', todo: 'To-do' };
const paragraph = (text?: string) => schema.nodeFromJSON(text ? { type: 'paragraph', content: [{ type: 'text', text }] } : { type: 'paragraph' });
const todoList = () => schema.nodeFromJSON({ type: 'taskList', content: [{ type: 'taskItem', content: [{ type: 'paragraph' }] }] });
const toggle = () =>
  schema.nodeFromJSON({ type: 'details', content: [{ type: 'detailsSummary' }, { type: 'detailsContent', content: [{ type: 'paragraph' }] }] });

/** The hints as comparable values, in document order. */
function hints(set: DecorationSet, doc: PmNode) {
  return set
    .find(0, doc.content.size)
    .map((hint) => ({ from: hint.from, to: hint.to, text: (hint as unknown as { type: { attrs: Record<string, string> } }).type.attrs['data-placeholder'] }))
    .sort((a, b) => a.from - b.from);
}

/** Position just inside the top-level block at `index`. */
function insideBlock(doc: PmNode, index: number): number {
  let pos = 0;
  for (let i = 0; i < index; i += 1) pos += doc.child(i).nodeSize;
  return pos + 1;
}

const edits: [string, (state: EditorState) => Transaction][] = [
  ['type into the empty first paragraph', (s) => s.tr.insertText('Hello', 1)],
  ['empty it again', (s) => s.tr.delete(1, 6)],
  ['insert an empty paragraph before it', (s) => s.tr.insert(0, paragraph())],
  ['insert three blocks at the start in one step', (s) => s.tr.insert(0, [paragraph('a'), paragraph('b'), paragraph()])],
  ['delete the first block', (s) => s.tr.delete(0, s.doc.child(0).nodeSize)],
  ['add a to-do list in the middle', (s) => s.tr.insert(insideBlock(s.doc, 2) - 1, todoList())],
  ['type into the to-do item', (s) => s.tr.insertText('Buy milk', insideBlock(s.doc, 2) + 2)],
  ['add a toggle at the end', (s) => s.tr.insert(s.doc.content.size, toggle())],
  ['type into the toggle summary', (s) => s.tr.insertText('More', s.doc.content.size - s.doc.lastChild!.nodeSize + 2)],
  ['delete everything but the first block', (s) => s.tr.delete(s.doc.child(0).nodeSize, s.doc.content.size)],
  ['replace the whole document', (s) => s.tr.replaceWith(0, s.doc.content.size, [paragraph(), todoList(), paragraph()])],
];

describe('placeholders after changes', () => {
  it('equal a full walk after every change of a sequence', () => {
    let state = EditorState.create({
      schema,
      doc: schema.nodeFromJSON({ type: 'doc', content: [{ type: 'paragraph' }, { type: 'paragraph', content: [{ type: 'text', text: 'Body' }] }, { type: 'paragraph' }] }),
    });
    let set = decoratePlaceholders(state.doc, texts);
    for (const [what, edit] of edits) {
      const tr = edit(state);
      set = updatePlaceholders(tr, set, texts);
      state = state.apply(tr);
      expect(hints(set, state.doc), what).toEqual(hints(decoratePlaceholders(state.doc, texts), state.doc));
    }
    // The sequence ends with the document hint and a to-do hint.
    expect(hints(set, state.doc).map((hint) => hint.text)).toEqual(['Describe', 'To-do']);
  });
});
