import { describe, expect, it } from 'vitest';
import type { Folder, Project } from '../../engine/protocol';
import { canDropOnRow, dropZoneFor, planTreeMove, progressColor, rootAreaIntent } from './treeModel';

function folder(id: string, parentId: string | null = null): Folder {
  return { id, name: id, isOpen: true, parentId, createdAt: 0 };
}

function project(id: string, folderId: string | null = null, dateKey?: string): Project {
  return { id, name: id, folderId, textColor: null, fillColor: null, accentColor: '#7c3aed', tasks: [], createdAt: 0, updatedAt: 0, ...(dateKey ? { dateKey } : {}) };
}

// a ─ b ─ c ; d at the root.   Projects: p1, p2 at the root, p3 in a, daily note at the root.
const folders = [folder('a'), folder('b', 'a'), folder('c', 'b'), folder('d')];
const projects = [project('p1'), project('p2'), project('p3', 'a'), project('daily-2025-01-01', null, '2025-01-01')];
// What the engine answers for the folders below each one.
const below: Record<string, ReadonlySet<string>> = { a: new Set(['b', 'c']), b: new Set(['c']), c: new Set(), d: new Set() };
const none = new Set<string>();

describe('dropZoneFor', () => {
  it.each([
    ['project', 0, 'before'],
    ['project', 9.9, 'before'],
    ['project', 10, 'after'],
    ['project', 40, 'after'],
    ['folder', 4.9, 'before'],
    ['folder', 5, 'into'],
    ['folder', 15, 'into'],
    ['folder', 15.1, 'after'],
    ['folder', -30, 'before'],
  ] as const)('%s row at y=%d is %s', (kind, y, zone) => {
    expect(dropZoneFor(kind, 100 + y, 100, 20)).toBe(zone);
  });
});

describe('planTreeMove', () => {
  it('puts a project dropped on the upper half of another just before it, in that folder', () => {
    const plan = planTreeMove(folders, projects, none, { kind: 'project', id: 'p1' }, { zone: 'before', targetId: 'p3', targetKind: 'project' });
    expect(plan).toEqual({ kind: 'project', activeId: 'p1', newParentId: 'a', orderedGroupIds: ['p1', 'p3'] });
  });

  it('reorders within the root, daily notes included in the group', () => {
    const plan = planTreeMove(folders, projects, none, { kind: 'project', id: 'p1' }, { zone: 'after', targetId: 'p2', targetKind: 'project' });
    expect(plan?.orderedGroupIds).toEqual(['p2', 'p1', 'daily-2025-01-01']);
    expect(plan?.newParentId).toBeNull();
  });

  it('makes a folder dropped into another its last subfolder', () => {
    const plan = planTreeMove(folders, projects, below.d, { kind: 'folder', id: 'd' }, { zone: 'into', targetId: 'a', targetKind: 'folder' });
    expect(plan).toEqual({ kind: 'folder', activeId: 'd', newParentId: 'a', orderedGroupIds: ['b', 'd'] });
  });

  it('moves a project into a folder at its end', () => {
    const plan = planTreeMove(folders, projects, none, { kind: 'project', id: 'p2' }, { zone: 'into', targetId: 'a', targetKind: 'folder' });
    expect(plan).toEqual({ kind: 'project', activeId: 'p2', newParentId: 'a', orderedGroupIds: ['p3', 'p2'] });
  });

  it('puts a folder dropped next to a project at the end of that level', () => {
    const plan = planTreeMove(folders, projects, below.c, { kind: 'folder', id: 'c' }, { zone: 'before', targetId: 'p1', targetKind: 'project' });
    expect(plan).toEqual({ kind: 'folder', activeId: 'c', newParentId: null, orderedGroupIds: ['a', 'd', 'c'] });
  });

  it.each([
    ['into itself', { zone: 'into', targetId: 'a', targetKind: 'folder' }],
    ['into its descendant', { zone: 'into', targetId: 'c', targetKind: 'folder' }],
    ['beside its descendant', { zone: 'before', targetId: 'c', targetKind: 'folder' }],
    ['onto a vanished row', { zone: 'after', targetId: 'gone', targetKind: 'project' }],
  ] as const)('plans nothing for a folder dropped %s', (_label, intent) => {
    expect(planTreeMove(folders, projects, below.a, { kind: 'folder', id: 'a' }, intent)).toBeNull();
  });
});

describe('row and root targets', () => {
  it('refuses a folder over itself or its descendants', () => {
    expect(canDropOnRow(below.a, { kind: 'folder', id: 'a' }, { kind: 'folder', id: 'a' })).toBe(false);
    expect(canDropOnRow(below.a, { kind: 'folder', id: 'a' }, { kind: 'folder', id: 'c' })).toBe(false);
    expect(canDropOnRow(below.c, { kind: 'folder', id: 'c' }, { kind: 'folder', id: 'a' })).toBe(true);
    expect(canDropOnRow(none, { kind: 'project', id: 'p3' }, { kind: 'folder', id: 'a' })).toBe(true);
  });

  it('lets no folder take a dragged folder until the engine has named the ones below it', () => {
    expect(canDropOnRow(null, { kind: 'folder', id: 'c' }, { kind: 'folder', id: 'd' })).toBe(false);
    expect(canDropOnRow(null, { kind: 'folder', id: 'c' }, { kind: 'project', id: 'p1' })).toBe(true);
    expect(planTreeMove(folders, projects, null, { kind: 'folder', id: 'c' }, { zone: 'into', targetId: 'd', targetKind: 'folder' })).toBeNull();
  });

  it('drops below the last row at the end of the root', () => {
    const intent = rootAreaIntent(folders, projects, { kind: 'project', id: 'p1' });
    expect(intent).toEqual({ zone: 'after', targetId: 'daily-2025-01-01', targetKind: 'project' });
    const plan = planTreeMove(folders, projects, none, { kind: 'project', id: 'p3' }, intent!);
    expect(plan?.orderedGroupIds).toEqual(['p1', 'p2', 'daily-2025-01-01', 'p3']);
  });

  it('has no root intent in an empty tree', () => {
    expect(rootAreaIntent([], [project('p1')], { kind: 'project', id: 'p1' })).toBeNull();
  });
});

describe('progressColor', () => {
  it.each([
    [0, '#ef4444'],
    [0.49, '#ef4444'],
    [0.5, '#f97316'],
    [0.7, '#eab308'],
    [0.9, '#22c55e'],
    [1, '#22c55e'],
  ])('ratio %d is %s', (ratio, colour) => {
    expect(progressColor(ratio)).toBe(colour);
  });
});
