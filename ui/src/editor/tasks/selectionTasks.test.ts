import { getSchema } from '@tiptap/core';
import { Node } from '@tiptap/pm/model';
import { describe, expect, it } from 'vitest';
import { buildExtensions } from '../extensions';
import { selectionTaskIds } from './selectionTasks';

const schema = getSchema(buildExtensions());

type Json = Record<string, unknown>;
const mark = (taskId: string, extra: Json[] = []) => [...extra, { type: 'taskHighlight', attrs: { taskId, markId: `m-${taskId}` } }];
const text = (value: string, marks?: Json[]): Json => ({ type: 'text', text: value, ...(marks ? { marks } : {}) });
const paragraph = (...content: Json[]): Json => ({ type: 'paragraph', content });
const docOf = (...content: Json[]) => Node.fromJSON(schema, { type: 'doc', content });

// Positions: paragraph 1 opens at 0, its text starts at 1.
// "ab" 1–3, [t2]"cd" 3–5, "ef" 5–7, [t1]"gh" 7–9, close 9; paragraph 2 opens at 10,
// [t3]"ij" 11–13, [t3 bold]"kl" 13–15, [t2]"mn" 15–17.
const doc = docOf(
  paragraph(text('ab'), text('cd', mark('t2')), text('ef'), text('gh', mark('t1'))),
  paragraph(text('ij', mark('t3')), text('kl', mark('t3', [{ type: 'bold' }])), text('mn', mark('t2'))),
);

describe('selectionTaskIds', () => {
  it.each([
    ['the whole document, first appearance decides the order', 0, doc.content.size, ['t2', 't1', 't3']],
    ['a range ending where a span starts does not touch it', 1, 3, []],
    ['a range starting where a span ends does not touch it', 5, 7, []],
    ['one character of a span', 4, 5, ['t2']],
    ['partly over two spans', 4, 8, ['t2', 't1']],
    ['across the paragraph boundary', 8, 12, ['t1', 't3']],
    ['a task split by a mark counts once', 11, 15, ['t3']],
    ['a task met again later is not repeated', 3, 17, ['t2', 't1', 't3']],
  ] as const)('%s', (_name, from, to, expected) => {
    expect(selectionTaskIds(doc, from, to)).toEqual(expected);
  });
});
