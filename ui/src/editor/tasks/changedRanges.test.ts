// Work that follows a change only where the change happened: which changes
// touch task-marked text, the spans carried from one document to the next,
// healing after a change, and the saved JSON built from unchanged blocks.
import { getSchema } from '@tiptap/core';
import { Node } from '@tiptap/pm/model';
import { EditorState, type Transaction } from '@tiptap/pm/state';
import { describe, expect, it } from 'vitest';
import { DocumentJsonWriter } from '../documentJson';
import { buildExtensions } from '../extensions';
import { createSpanHealer } from './taskHighlight';
import { collectTaskSpans, kLoadMeta, SpanTracker, touchesTaskMarks } from './taskSpans';

const schema = getSchema(buildExtensions());
const taskMark = (taskId: string, markId: string) => schema.marks.taskHighlight.create({ taskId, markId });

type Json = Record<string, unknown>;
const text = (value: string, taskId?: string, markId?: string): Json => ({
  type: 'text',
  text: value,
  ...(taskId ? { marks: [{ type: 'taskHighlight', attrs: { taskId, markId: markId ?? null } }] } : {}),
});
const paragraph = (...content: Json[]): Json => ({ type: 'paragraph', ...(content.length ? { content } : {}) });
const doc = (...content: Json[]) => Node.fromJSON(schema, { type: 'doc', content });

// Positions in `sample`: paragraph 1 holds "plain text" (1..11); paragraph 2
// holds "Do " (13..16), the span "task" (16..20) and " after" (20..26); the
// heading holds "tail" (28..32).
const sample = doc(
  paragraph(text('plain text')),
  paragraph(text('Do '), text('task', 't1', 'm1'), text(' after')),
  { type: 'heading', attrs: { level: 1 }, content: [text('tail')] },
);
const state = () => EditorState.create({ doc: sample });
const spanFree = (node: Node) => collectTaskSpans(node).map(({ taskId, markId, text: value }) => ({ taskId, markId, text: value }));

describe('changes that touch task-marked text', () => {
  const cases: [string, (tr: Transaction) => Transaction, boolean][] = [
    ['typing in another paragraph', (tr) => tr.insertText('x', 5), false],
    ['typing in the same paragraph away from the span', (tr) => tr.insertText('x', 24), false],
    ['typing inside the span', (tr) => tr.insertText('x', 18), true],
    ['typing right after the span', (tr) => tr.insertText('x', 20), true],
    ['typing right before the span', (tr) => tr.insertText('x', 16), true],
    ['deleting the span', (tr) => tr.delete(16, 20), true],
    ['deleting a whole paragraph without spans', (tr) => tr.delete(0, 12), false],
    ['bold over plain text', (tr) => tr.addMark(1, 6, schema.marks.bold.create()), false],
    ['bold over part of the span', (tr) => tr.addMark(17, 19, schema.marks.bold.create()), true],
    ['a task mark added to plain text', (tr) => tr.addMark(1, 6, taskMark('t2', 'm2')), true],
    ['splitting another paragraph', (tr) => tr.split(6), false],
    ['splitting inside the span', (tr) => tr.split(18), true],
    ['a paragraph made a heading', (tr) => tr.setNodeMarkup(0, schema.nodes.heading, { level: 2 }), false],
    ['an attribute step (counts as touching)', (tr) => tr.setNodeAttribute(27, 'level', 2), true],
  ];
  it.each(cases)('%s', (_name, change, touched) => {
    expect(touchesTaskMarks(change(state().tr))).toBe(touched);
  });

  it('a wrap that moves a span whole keeps its spans', () => {
    const tracker = new SpanTracker();
    const before = state();
    const spans = tracker.spansOf(before.doc);
    const tr = before.tr;
    const range = tr.doc.resolve(15).blockRange();
    if (!range) throw new Error('no block range');
    tr.wrap(range, [{ type: schema.nodes.blockquote }]);
    tracker.follow([tr]);
    expect(tracker.spansOf(tr.doc)).toBe(spans);
    expect(tracker.spansOf(tr.doc)).toEqual(spanFree(tr.doc));
  });
});

describe('span tracking across changes', () => {
  // Each step: a change and whether the spans must be collected again.
  const steps: [string, (tr: Transaction) => Transaction, boolean][] = [
    ['type elsewhere', (tr) => tr.insertText('abc', 3), false],
    ['type inside the span', (tr) => tr.insertText('ed', 21), true],
    ['type after the span', (tr) => tr.insertText(' more', 31), false],
    ['delete the span', (tr) => tr.delete(19, 25), true],
    ['type elsewhere again', (tr) => tr.insertText('z', 1), false],
  ];

  it('carries the spans over changes that leave them alone and collects them after the others', () => {
    const tracker = new SpanTracker();
    let current = state();
    let spans = tracker.spansOf(current.doc);
    for (const [name, change, recollected] of steps) {
      const tr = change(current.tr);
      current = current.apply(tr);
      tracker.follow([tr]);
      const next = tracker.spansOf(current.doc);
      expect(next, name).toEqual(spanFree(current.doc));
      expect(next === spans, name).toBe(!recollected);
      spans = next;
    }
    expect(spans).toEqual([]);
  });

  it('collects again after a change it did not see', () => {
    const tracker = new SpanTracker();
    const first = state();
    tracker.spansOf(first.doc);
    const unseen = first.apply(first.tr.delete(16, 20));
    const tr = unseen.tr.insertText('x', 1);
    tracker.follow([tr]);
    expect(tracker.spansOf(tr.doc)).toEqual([]);
  });
});

describe('healing after a change', () => {
  const broken = doc(
    paragraph(text('first', 't1', 'm1')),
    paragraph(text('elsewhere')),
    paragraph(text('second', 't1', 'm1')),
  );
  const run = (heal: ReturnType<typeof createSpanHealer>, from: EditorState, tr: Transaction) => {
    const next = from.apply(tr);
    const healing = heal([tr], from.doc, next);
    return healing ? next.apply(healing) : next;
  };

  it('heals the whole document on the first change after a load, then where changes touch spans', () => {
    const heal = createSpanHealer();
    const loaded = EditorState.create({ doc: schema.nodes.doc.create(null, schema.nodes.paragraph.create()) });
    const loadTr = loaded.tr.replaceWith(0, loaded.doc.content.size, broken.content).setMeta(kLoadMeta, true);
    const afterLoad = loaded.apply(loadTr);
    expect(heal([loadTr], loaded.doc, afterLoad)).toBeNull();

    // A change far from the broken span still heals it: the loaded document was never checked.
    const first = run(heal, afterLoad, afterLoad.tr.insertText('x', 10));
    expect(spanFree(first.doc)).toEqual([{ taskId: 't1', markId: 'm1', text: 'first' }]);

    // Plain typing leaves a healed document as it is.
    const typed = run(heal, first, first.tr.insertText('y', 10));
    expect(typed.doc.toJSON()).toEqual(first.apply(first.tr.insertText('y', 10)).doc.toJSON());

    // Unmarked text typed inside the span is marked with it.
    const inside = run(heal, typed, typed.tr.removeMark(3, 4, schema.marks.taskHighlight));
    expect(spanFree(inside.doc)).toEqual([{ taskId: 't1', markId: 'm1', text: 'first' }]);
  });
});

describe('the saved JSON', () => {
  it('equals a full serialisation while only changed blocks are written again', () => {
    const writer = new DocumentJsonWriter();
    let current = state();
    const changes: ((tr: Transaction) => Transaction)[] = [
      (tr) => tr.insertText('"quoted" \\ text', 3),
      (tr) => tr.split(5),
      (tr) => tr.addMark(18, 22, schema.marks.bold.create()),
      (tr) => tr.delete(0, tr.doc.child(0).nodeSize),
    ];
    expect(writer.text(current.doc)).toBe(JSON.stringify(current.doc.toJSON()));
    for (const change of changes) {
      current = current.apply(change(current.tr));
      const written = writer.text(current.doc);
      expect(written).toBe(JSON.stringify(current.doc.toJSON()));
      expect(JSON.parse(written)).toEqual(current.doc.toJSON());
    }
  });
});
