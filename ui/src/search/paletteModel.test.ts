import { describe, expect, it } from 'vitest';
import type { Project } from '../engine/protocol';
import { actionFor, isPaletteShortcut, labelPieces, moveSelection, recentSection, rowCount, searchSections, type SearchHit } from './paletteModel';

function project(id: string, updatedAt: number): Project {
  return { id, name: `Project ${id}`, folderId: null, textColor: null, fillColor: null, accentColor: '#7c3aed', tasks: [], createdAt: 0, updatedAt };
}

function hit(partial: Partial<SearchHit> & Pick<SearchHit, 'kind'>): SearchHit {
  return { key: 'k', title: '', score: 0, label: '', labelRanges: [], ...partial };
}

const links = { projectLink: (id: string) => `#/project/${id}`, taskLink: (id: string, task: string) => `#/project/${id}/task/${task}` };

describe('recentSection', () => {
  it('lists the seven most recently updated projects, newest first, without emphasis', () => {
    const projects = [3, 9, 1, 7, 5, 8, 2, 6, 4].map((n) => project(`p${n}`, n * 1000));
    const section = recentSection(projects);
    expect(section.heading).toBe('recent');
    expect(section.rows.map((row) => row.projectId)).toEqual(['p9', 'p8', 'p7', 'p6', 'p5', 'p4', 'p3']);
    expect(section.rows.every((row) => row.kind === 'project' && row.labelRanges.length === 0)).toBe(true);
    expect(projects[0]!.id).toBe('p3'); // the replica's order is left alone
  });
});

describe('searchSections', () => {
  it('keeps the engine group order and drops empty groups', () => {
    const sections = searchSections([
      { kind: 'project', hits: [hit({ kind: 'project', key: 'a' })] },
      { kind: 'heading', hits: [] },
      { kind: 'task', hits: [hit({ kind: 'task', key: 'b' }), hit({ kind: 'task', key: 'c' })] },
    ]);
    expect(sections.map((section) => section.heading)).toEqual(['project', 'task']);
    expect(rowCount(sections)).toBe(3);
  });
});

describe('moveSelection', () => {
  it.each([
    [0, 1, 3, 1],
    [2, 1, 3, 0],
    [0, -1, 3, 2],
    [1, -1, 3, 0],
    [0, 1, 0, 0],
    [-1, 1, 4, 0],
  ] as const)('from %i by %i among %i rows gives %i', (index, step, count, expected) => {
    expect(moveSelection(index, step, count)).toBe(expected);
  });
});

describe('labelPieces', () => {
  it('emphasises one substring range', () => {
    expect(labelPieces('Update design', [[7, 10]])).toEqual([
      { text: 'Update ', emphasised: false },
      { text: 'des', emphasised: true },
      { text: 'ign', emphasised: false },
    ]);
  });

  it('joins neighbouring subsequence characters and tolerates odd ranges', () => {
    expect(labelPieces('abcdef', [[2, 3], [0, 1], [1, 2], [4, 9], [3, 3], [-2, 0]])).toEqual([
      { text: 'abc', emphasised: true },
      { text: 'd', emphasised: false },
      { text: 'ef', emphasised: true },
    ]);
  });

  it('counts in UTF-16 units like the engine, so text after an emoji lines up', () => {
    expect(labelPieces('😀 plan', [[3, 7]])).toEqual([
      { text: '😀 ', emphasised: false },
      { text: 'plan', emphasised: true },
    ]);
  });

  it('gives the whole label plain when nothing is emphasised', () => {
    expect(labelPieces('Plan', [])).toEqual([{ text: 'Plan', emphasised: false }]);
  });
});

describe('actionFor', () => {
  it('opens each kind at its target', () => {
    expect(actionFor(hit({ kind: 'project', projectId: 'p' }), links)).toEqual({ kind: 'navigate', fragment: '#/project/p' });
    expect(actionFor(hit({ kind: 'text', projectId: 'p' }), links)).toEqual({ kind: 'navigate', fragment: '#/project/p' });
    expect(actionFor(hit({ kind: 'task', projectId: 'p', taskId: 't' }), links)).toEqual({ kind: 'navigate', fragment: '#/project/p/task/t' });
    expect(actionFor(hit({ kind: 'heading', projectId: 'p', headingOcc: 2 }), links)).toEqual({
      kind: 'heading',
      projectId: 'p',
      occurrence: 2,
      fragment: '#/project/p',
    });
    expect(actionFor(hit({ kind: 'folder', folderId: 'f' }), links)).toEqual({ kind: 'openFolder', folderId: 'f' });
  });

  it('does nothing for a hit without its target', () => {
    expect(actionFor(hit({ kind: 'task', projectId: 'p' }), links)).toEqual({ kind: 'none' });
    expect(actionFor(hit({ kind: 'heading', projectId: 'p' }), links)).toEqual({ kind: 'none' });
  });
});

describe('isPaletteShortcut', () => {
  const key = (partial: Partial<KeyboardEvent>) => ({ key: 'k', code: 'KeyK', ctrlKey: false, metaKey: false, shiftKey: false, altKey: false, ...partial });
  it('takes Ctrl-K and Command-K, also on another keyboard layout', () => {
    expect(isPaletteShortcut(key({ ctrlKey: true }))).toBe(true);
    expect(isPaletteShortcut(key({ metaKey: true }))).toBe(true);
    expect(isPaletteShortcut(key({ ctrlKey: true, key: 'л' }))).toBe(true);
  });
  it('leaves Mod-Shift-K, plain K and other Ctrl keys alone', () => {
    expect(isPaletteShortcut(key({ ctrlKey: true, shiftKey: true, key: 'K' }))).toBe(false);
    expect(isPaletteShortcut(key({}))).toBe(false);
    expect(isPaletteShortcut(key({ ctrlKey: true, key: 'j', code: 'KeyJ' }))).toBe(false);
  });
});
