import { describe, expect, it } from 'vitest';
import type { EngineClient } from '../../engine/client';
import type { Project, Task } from '../../engine/protocol';
import { applyMassEdit, folderTaskGroups, massEditCount, projectTaskGroups } from './massEdit';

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
