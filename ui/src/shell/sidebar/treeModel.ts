// The sidebar tree's drag logic: which zone of a row the pointer is in, what
// a drop there means, and the resulting move plan. Runs inside the drag
// gesture, so it works on the replica directly; the folders below a dragged
// folder come from the engine once, when the drag starts.
import type { Folder, Project } from '../../engine/protocol';

export type DropZone = 'before' | 'after' | 'into';
export type TreeItemKind = 'folder' | 'project';

export interface DropIntent {
  zone: DropZone;
  targetId: string;
  targetKind: TreeItemKind;
}

export interface MovePlan {
  kind: TreeItemKind;
  activeId: string;
  newParentId: string | null;
  orderedGroupIds: string[];
}

export interface DraggedItem {
  kind: TreeItemKind;
  id: string;
}

/** Colour of a completion ratio: red, orange, yellow, then green from 90 %. */
export function progressColor(ratio: number): string {
  if (ratio < 0.5) return '#ef4444';
  if (ratio < 0.7) return '#f97316';
  if (ratio < 0.9) return '#eab308';
  return '#22c55e';
}

/** Projects shown in the tree: daily notes never are. */
export function isTreeProject(project: Project): boolean {
  return !project.dateKey;
}

export function childFolders(folders: readonly Folder[], parentId: string | null): Folder[] {
  return folders.filter((folder) => (folder.parentId ?? null) === parentId);
}

export function childProjects(projects: readonly Project[], folderId: string | null): Project[] {
  return projects.filter((project) => (project.folderId ?? null) === folderId && isTreeProject(project));
}

/** Zone of a row under the pointer: projects split in halves, folders in quarters around a middle "into". */
export function dropZoneFor(kind: TreeItemKind, pointerY: number, rowTop: number, rowHeight: number): DropZone {
  const fraction = rowHeight > 0 ? Math.min(1, Math.max(0, (pointerY - rowTop) / rowHeight)) : 0;
  if (kind === 'project') return fraction < 0.5 ? 'before' : 'after';
  if (fraction < 0.25) return 'before';
  if (fraction > 0.75) return 'after';
  return 'into';
}

/**
 * Whether `target` can take a drop of `dragged` at all. `below` holds the
 * folders under a dragged folder; null while the engine has not answered, when
 * no folder takes the drop.
 */
export function canDropOnRow(below: ReadonlySet<string> | null, dragged: DraggedItem, target: DraggedItem): boolean {
  if (dragged.kind === target.kind && dragged.id === target.id) return false;
  if (dragged.kind === 'folder' && target.kind === 'folder') return below !== null && !below.has(target.id);
  return true;
}

/** Intent over the empty root area: after the last root item other than the dragged one. */
export function rootAreaIntent(folders: readonly Folder[], projects: readonly Project[], dragged: DraggedItem): DropIntent | null {
  const rootProjects = projects.filter(
    (project) => (project.folderId ?? null) === null && !(dragged.kind === 'project' && project.id === dragged.id),
  );
  const lastProject = rootProjects[rootProjects.length - 1];
  if (lastProject) return { zone: 'after', targetId: lastProject.id, targetKind: 'project' };
  const rootFolders = childFolders(folders, null).filter((folder) => !(dragged.kind === 'folder' && folder.id === dragged.id));
  const lastFolder = rootFolders[rootFolders.length - 1];
  if (lastFolder) return { zone: 'after', targetId: lastFolder.id, targetKind: 'folder' };
  return null;
}

/** What a drop of `dragged` with `intent` does, or null when it would do nothing sensible. */
export function planTreeMove(
  folders: readonly Folder[],
  projects: readonly Project[],
  below: ReadonlySet<string> | null,
  dragged: DraggedItem,
  intent: DropIntent,
): MovePlan | null {
  if (intent.targetKind === dragged.kind && intent.targetId === dragged.id) return null;
  let targetParent: string | null;
  if (intent.targetKind === 'folder') {
    const target = folders.find((folder) => folder.id === intent.targetId);
    if (!target) return null;
    targetParent = target.parentId ?? null;
  } else {
    const target = projects.find((project) => project.id === intent.targetId);
    if (!target) return null;
    targetParent = target.folderId ?? null;
  }
  const newParentId = intent.zone === 'into' ? intent.targetId : targetParent;

  if (dragged.kind === 'folder') {
    if (newParentId === dragged.id) return null;
    if (newParentId !== null && (below === null || below.has(newParentId))) return null;
  }

  const group =
    dragged.kind === 'folder'
      ? childFolders(folders, newParentId).map((folder) => folder.id)
      : projects.filter((project) => (project.folderId ?? null) === newParentId).map((project) => project.id);
  const ordered = group.filter((id) => id !== dragged.id);

  const targetIndex = ordered.indexOf(intent.targetId);
  if (intent.zone === 'into' || intent.targetKind !== dragged.kind || targetIndex < 0) {
    ordered.push(dragged.id);
  } else {
    ordered.splice(intent.zone === 'before' ? targetIndex : targetIndex + 1, 0, dragged.id);
  }
  return { kind: dragged.kind, activeId: dragged.id, newParentId, orderedGroupIds: ordered };
}
