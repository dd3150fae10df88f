// What the command palette shows and does, apart from drawing: the recent
// projects for an empty query, the rows of the engine's search groups, the
// emphasised pieces of a label, moving the selection and opening a row.
import type { Project, SearchGroup, SearchHit, SearchKind } from '../engine/protocol';

export type { SearchGroup, SearchHit, SearchKind };

/** A heading over rows: a search kind, or the recent projects. */
export interface PaletteSection {
  heading: SearchKind | 'recent';
  rows: SearchHit[];
}

export const RECENT_COUNT = 7;

/** The most recently updated live projects, newest first, without emphasis. */
export function recentSection(projects: readonly Project[], count = RECENT_COUNT): PaletteSection {
  const newest = [...projects].sort((a, b) => b.updatedAt - a.updatedAt).slice(0, count);
  return {
    heading: 'recent',
    rows: newest.map((project) => ({
      kind: 'project',
      key: `p:${project.id}`,
      title: project.name,
      score: 0,
      label: project.name,
      labelRanges: [],
      projectId: project.id,
    })),
  };
}

export function searchSections(groups: readonly SearchGroup[]): PaletteSection[] {
  return groups.filter((group) => group.hits.length > 0).map((group) => ({ heading: group.kind, rows: group.hits }));
}

export function rowCount(sections: readonly PaletteSection[]): number {
  return sections.reduce((sum, section) => sum + section.rows.length, 0);
}

/** The next selected row, wrapping around at both ends. */
export function moveSelection(index: number, step: 1 | -1, count: number): number {
  if (count <= 0) return 0;
  return (((index + step) % count) + count) % count;
}

export interface LabelPiece {
  text: string;
  emphasised: boolean;
}

/** The label cut into plain and emphasised pieces; ranges out of order, overlapping or out of bounds are tolerated. */
export function labelPieces(label: string, ranges: readonly (readonly [number, number])[]): LabelPiece[] {
  const sorted = ranges
    .map(([start, end]) => [Math.max(0, start), Math.min(label.length, end)] as const)
    .filter(([start, end]) => start < end)
    .sort((a, b) => a[0] - b[0]);
  const pieces: LabelPiece[] = [];
  const push = (text: string, emphasised: boolean) => {
    if (!text) return;
    const last = pieces[pieces.length - 1];
    if (last && last.emphasised === emphasised) last.text += text;
    else pieces.push({ text, emphasised });
  };
  let at = 0;
  for (const [start, end] of sorted) {
    if (end <= at) continue;
    push(label.slice(at, Math.max(at, start)), false);
    push(label.slice(Math.max(at, start), end), true);
    at = end;
  }
  push(label.slice(at), false);
  return pieces;
}

/** What opening a row does. */
export type PaletteAction =
  | { kind: 'navigate'; fragment: string }
  | { kind: 'heading'; projectId: string; occurrence: number; fragment: string }
  | { kind: 'openFolder'; folderId: string }
  | { kind: 'none' };

export function actionFor(
  hit: SearchHit,
  links: { projectLink: (projectId: string) => string; taskLink: (projectId: string, taskId: string) => string },
): PaletteAction {
  switch (hit.kind) {
    case 'heading':
      if (hit.projectId === undefined || hit.headingOcc === undefined) return { kind: 'none' };
      return { kind: 'heading', projectId: hit.projectId, occurrence: hit.headingOcc, fragment: links.projectLink(hit.projectId) };
    case 'task':
      if (hit.projectId === undefined || hit.taskId === undefined) return { kind: 'none' };
      return { kind: 'navigate', fragment: links.taskLink(hit.projectId, hit.taskId) };
    case 'folder':
      return hit.folderId === undefined ? { kind: 'none' } : { kind: 'openFolder', folderId: hit.folderId };
    case 'project':
    case 'text':
      return hit.projectId === undefined ? { kind: 'none' } : { kind: 'navigate', fragment: links.projectLink(hit.projectId) };
  }
}

/** Mod-K without Shift: Ctrl, or Command on a Mac; by the key's position so other layouts work too. */
export function isPaletteShortcut(event: Pick<KeyboardEvent, 'key' | 'code' | 'ctrlKey' | 'metaKey' | 'shiftKey' | 'altKey'>): boolean {
  if (!(event.ctrlKey || event.metaKey) || event.shiftKey || event.altKey) return false;
  return event.code === 'KeyK' || event.key.toLowerCase() === 'k';
}
