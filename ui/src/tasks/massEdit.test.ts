import { getSchema } from '@tiptap/core';
import { Node } from '@tiptap/pm/model';
import { describe, expect, it } from 'vitest';
import { buildExtensions } from '../editor/extensions';
import type { EngineClient } from '../engine/client';
import type { Project, Task } from '../engine/protocol';
import { applyMassEdit, folderTaskGroups, massEditCount, projectTaskGroups, selectionTaskIds } from './massEdit';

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

function task(id: string): Task {
  return { id, text: id, markId: `m-${id}`, status: 'not_started', priority: 'medium', dueDate: null, createdAt: 0, completedAt: null };
}

function project(id: string, folderId: string | null, taskIds: string[]): Project {
  return { id, name: id, folderId, textColor: null, fillColor: null, tasks: taskIds.map(task), createdAt: 0, updatedAt: 0 } as Project;
}

describe('task groups of the sidebar', () => {
  // a ─ b ─ c ; d ─ e. The folders below each one are the engine's answer.
  const below: Record<string, string[]> = { a: ['b', 'c'], b: ['c'], d: ['e'] };
  const projects = [
    project('root', null, ['r1']),
    project('inA', 'a', ['a1', 'a2']),
    project('emptyInB', 'b', []),
    project('inC', 'c', ['c1']),
    project('inD', 'd', []),
    project('inE', 'e', []),
    project('inX', 'x', ['x1']),
  ];

  it.each([
    ['a folder covers its own projects and those of every subfolder at any depth', 'a', [
      { projectId: 'inA', taskIds: ['a1', 'a2'] },
      { projectId: 'inC', taskIds: ['c1'] },
    ], 3],
    ['a subfolder covers only its own subtree', 'b', [{ projectId: 'inC', taskIds: ['c1'] }], 1],
    ['a subtree whose projects have no tasks has nothing to edit', 'd', [], 0],
    ['a folder without subfolders covers its own projects', 'x', [{ projectId: 'inX', taskIds: ['x1'] }], 1],
  ] as const)('%s', (_name, folderId, groups, count) => {
    const found = folderTaskGroups(projects, folderId, below[folderId] ?? []);
    expect(found).toEqual(groups);
    expect(massEditCount(found)).toBe(count);
  });

  it('a project covers all its tasks, or nothing when it has none', () => {
    expect(projectTaskGroups(projects[1]!)).toEqual([{ projectId: 'inA', taskIds: ['a1', 'a2'] }]);
    expect(projectTaskGroups(projects[2]!)).toEqual([]);
  });
});

describe('applyMassEdit', () => {
  it('sends one request per project that has tasks, each with the same patch', async () => {
    const calls: unknown[] = [];
    const client = { request: (op: string, args: unknown) => (calls.push({ op, args }), Promise.resolve(null)) } as unknown as EngineClient;
    const patch = { priority: 'high' } as const;
    await applyMassEdit(client, [{ projectId: 'p1', taskIds: ['a', 'b'] }, { projectId: 'p2', taskIds: [] }, { projectId: 'p3', taskIds: ['c'] }], patch);
    expect(calls).toEqual([
      { op: 'massUpdateTasks', args: { projectId: 'p1', taskIds: ['a', 'b'], patch } },
      { op: 'massUpdateTasks', args: { projectId: 'p3', taskIds: ['c'], patch } },
    ]);
  });
});
