// The task panel's document changes on real documents of the editor's schema.
import { getSchema } from '@tiptap/core';
import { Node } from '@tiptap/pm/model';
import { EditorState } from '@tiptap/pm/state';
import { describe, expect, it } from 'vitest';
import { buildExtensions } from '../extensions';
import { documentTaskIds, rewriteTask, takeTask, unmarkTask } from './panelTaskOps';
import { collectTaskSpans } from './taskSpans';

const schema = getSchema(buildExtensions());

type Json = Record<string, unknown>;
const task = (taskId: string, extra: Json[] = []) => [...extra, { type: 'taskHighlight', attrs: { taskId, markId: `m-${taskId}` } }];
const text = (value: string, marks?: Json[]): Json => ({ type: 'text', text: value, ...(marks ? { marks } : {}) });
const paragraph = (...content: Json[]): Json => ({ type: 'paragraph', content });
const stateOf = (...content: Json[]) => EditorState.create({ doc: Node.fromJSON(schema, { type: 'doc', content }) });
const bold = [{ type: 'bold' }];

const sample = () =>
  stateOf(
    paragraph(text('Before '), text('second', task('t2')), text(' and '), text('first', task('t1'))),
    paragraph(text('Split ', task('t3')), text('bold', task('t3', bold)), text(' tail')),
    paragraph(text('again', task('t2'))),
  );

describe('task panel document changes', () => {
  it('orders tasks by their first span', () => {
    expect(documentTaskIds(sample().doc)).toEqual(['t2', 't1', 't3']);
  });

  it('unmarks every span of a task, keeps its text and puts the caret at its start', () => {
    const state = sample();
    const tr = unmarkTask(state, 't2')!;
    expect(collectTaskSpans(tr.doc).map((span) => span.taskId)).toEqual(['t1', 't3', 't3']);
    expect(tr.doc.textContent).toBe(state.doc.textContent);
    expect(tr.selection.from).toBe(8);
    expect(unmarkTask(state, 'missing')).toBeNull();
  });

  it('takes a task’s marked nodes out of the document outside the undo history', () => {
    const { nodes, tr } = takeTask(sample(), 't3');
    expect(nodes).toEqual([text('Split ', task('t3')), text('bold', task('t3', bold))]);
    expect(tr!.getMeta('addToHistory')).toBe(false);
    expect(tr!.doc.child(1).textContent).toBe(' tail');
    expect(takeTask(sample(), 'missing')).toEqual({ nodes: [], tr: null });
  });

  it('rewrites a task’s range as one trimmed text node with only its mark', () => {
    const tr = rewriteTask(sample(), 't3', 'm-t3', '  Whole new text  ')!;
    expect(tr.doc.child(1).toJSON()).toEqual(paragraph(text('Whole new text', task('t3')), text(' tail')));
    expect(rewriteTask(sample(), 't3', 'm-t3', '   ')).toBeNull();
    expect(rewriteTask(sample(), 'missing', 'm', 'x')).toBeNull();
  });
});
