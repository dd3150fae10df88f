// Task span rules on real documents of the editor's schema: healing, the
// paste filter, the task under the selection and the reported spans.
import { getSchema } from '@tiptap/core';
import { Node, Slice } from '@tiptap/pm/model';
import { EditorState, TextSelection } from '@tiptap/pm/state';
import { describe, expect, it } from 'vitest';
import { documentTitle } from '../documentSession';
import { buildExtensions } from '../extensions';
import { taskStatusStyleText } from '../taskStatusStyles';
import { filterPastedTasks, healTaskSpans, type TaskHost } from './taskHighlight';
import { collectTaskSpans, taskAtSelection, taskRange, taskTexts } from './taskSpans';

const schema = getSchema(buildExtensions());
const taskMark = schema.marks.taskHighlight;

type Json = Record<string, unknown>;
const text = (value: string, taskId?: string, markId?: string, extra: Json[] = []): Json => ({
  type: 'text',
  text: value,
  ...(taskId || extra.length
    ? { marks: [...extra, ...(taskId ? [{ type: 'taskHighlight', attrs: { taskId, markId: markId ?? null } }] : [])] }
    : {}),
});
const paragraph = (...content: Json[]): Json => ({ type: 'paragraph', ...(content.length ? { content } : {}) });
const heading = (level: number, ...content: Json[]): Json => ({ type: 'heading', attrs: { level }, content });
const doc = (...content: Json[]) => Node.fromJSON(schema, { type: 'doc', content });

function heal(node: Node): Node {
  const state = EditorState.create({ doc: node });
  const tr = state.tr;
  return healTaskSpans(node, tr, taskMark) ? tr.doc : node;
}

describe('healing task spans', () => {
  it('re-marks an unmarked gap inside a span', () => {
    const healed = heal(doc(paragraph(text('Write ', 't1', 'm1'), text('more '), text('tests', 't1', 'm1'))));
    expect(healed.toJSON()).toEqual(doc(paragraph(text('Write more tests', 't1', 'm1'))).toJSON());
  });

  it('keeps only the part of a span in its first block', () => {
    const healed = heal(doc(paragraph(text('first', 't1', 'm1')), paragraph(text('second', 't1', 'm1'))));
    expect(healed.toJSON()).toEqual(doc(paragraph(text('first', 't1', 'm1')), paragraph(text('second'))).toJSON());
  });

  it('leaves whole spans and marks without a markId alone', () => {
    const whole = doc(paragraph(text('a ', 't1', 'm1', [{ type: 'bold' }]), text('b', 't1', 'm1')));
    expect(heal(whole)).toBe(whole);
    const noMarkId = doc(paragraph(text('a', 't1')), paragraph(text('b', 't1')));
    expect(heal(noMarkId)).toBe(noMarkId);
  });
});

describe('pasting task text', () => {
  const slice = (node: Node) => new Slice(node.content, 0, 0);
  const marksIn = (result: Slice) => {
    const found: (Json | null)[] = [];
    result.content.descendants((node) => {
      if (node.isText) found.push((node.marks.find((mark) => mark.type === taskMark)?.attrs as Json) ?? null);
    });
    return found;
  };
  const host = (existing: string[], active = true) => {
    const pasted: [string, string][] = [];
    const value: TaskHost = {
      createTask: () => undefined,
      hasActiveProject: () => active,
      taskExists: (taskId) => existing.includes(taskId),
      notePasted: (taskId, from) => pasted.push([taskId, from]),
    };
    return { value, pasted };
  };

  it('strips the mark of a task that still exists (a copy)', () => {
    const result = filterPastedTasks(slice(doc(paragraph(text('keep', 't1', 'm1')))), taskMark, host(['t1']).value);
    expect(marksIn(result)).toEqual([null]);
  });

  it('strips every mark when no project is open', () => {
    const result = filterPastedTasks(slice(doc(paragraph(text('x', 'gone', 'm1')))), taskMark, host([], false).value);
    expect(marksIn(result)).toEqual([null]);
  });

  it('gives cut task text one pair of fresh ids and remembers where it came from', () => {
    const { value, pasted } = host([]);
    const result = filterPastedTasks(
      slice(doc(paragraph(text('Cut ', 'gone', 'm1'), text('task', 'gone', 'm1', [{ type: 'bold' }])))),
      taskMark,
      value,
    );
    const marks = marksIn(result);
    expect(marks).toHaveLength(2);
    expect(marks[0]).toEqual(marks[1]);
    expect(marks[0]?.taskId).not.toBe('gone');
    expect(marks[0]?.taskId).toMatch(/^[A-Za-z0-9_-]{21}$/);
    expect(pasted).toEqual([[marks[0]?.taskId, 'gone']]);
  });
});

describe('reading spans', () => {
  const sample = doc(
    heading(2, text('Later')),
    heading(1, text('  Title  ')),
    paragraph(text('Do '), text('this ', 't1', 'm1'), text('now', 't1', 'm1', [{ type: 'italic' }])),
    paragraph(text('and', 't2', 'm2'), text(' also')),
  );

  it('finds the first level-1 heading anywhere at the top as the title', () => {
    expect(documentTitle(sample)).toBe('Title');
    expect(documentTitle(doc(paragraph(text('x'))))).toBeNull();
  });

  it('collects spans with both ids and joins task texts', () => {
    const spans = collectTaskSpans(sample);
    expect(spans.map((span) => [span.taskId, span.text])).toEqual([
      ['t1', 'this '],
      ['t1', 'now'],
      ['t2', 'and'],
    ]);
    expect(taskTexts(spans)).toEqual(new Map([['t1', 'this now'], ['t2', 'and']]));
    const range = taskRange(sample, 't1');
    expect(range && sample.textBetween(range.from, range.to)).toBe('this now');
  });

  it('names the task under the caret or the one task of a selection', () => {
    const range = taskRange(sample, 't1');
    if (!range) throw new Error('no range');
    const at = (from: number, to = from) =>
      taskAtSelection(EditorState.create({ doc: sample, selection: TextSelection.create(sample, from, to) }));
    expect(at(range.from + 2)).toEqual({ taskId: 't1', markId: 'm1' });
    expect(at(range.from, range.to)).toEqual({ taskId: 't1', markId: 'm1' });
    expect(at(range.from - 2, range.to)).toBeNull();
  });
});

describe('status styles', () => {
  const task = (id: string, status: 'not_started' | 'in_progress' | 'done') => ({
    id,
    text: id,
    markId: id,
    status,
    priority: 'medium' as const,
    dueDate: null,
    createdAt: 0,
    completedAt: null,
  });

  it('colours in-progress and done spans and nothing else', () => {
    const css = taskStatusStyleText([task('a', 'in_progress'), task('b', 'done'), task('c', 'not_started')]);
    expect(css).toContain('mark.task-highlight[data-task-id="a"] { background: var(--task-mark-progress); }');
    expect(css).toContain('mark.task-highlight[data-task-id="b"].hovered');
    expect(css).not.toContain('"c"');
    expect(taskStatusStyleText([task('c', 'not_started')])).toBe('');
  });
});
