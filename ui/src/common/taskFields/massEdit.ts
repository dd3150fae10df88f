// Which tasks a mass edit covers and how one change reaches them: a list of
// task ids per project, sent as one `massUpdateTasks` per project because the
// engine edits the tasks of one project per call.
import type { EngineClient } from '../../engine/client';
import type { Project, TaskDetailsPatch } from '../../engine/protocol';
import { reportFailure } from '../reportFailure';

declare module '../../engine/protocol' {
  interface OpTable {
    massUpdateTasks: { args: { projectId: string; taskIds: string[]; patch: TaskDetailsPatch }; result: null };
  }
}

export interface MassEditGroup {
  projectId: string;
  taskIds: string[];
}

export function massEditCount(groups: readonly MassEditGroup[]): number {
  return groups.reduce((sum, group) => sum + group.taskIds.length, 0);
}

/** Every task of the project. */
export function projectTaskGroups(project: Project): MassEditGroup[] {
  return project.tasks.length > 0 ? [{ projectId: project.id, taskIds: project.tasks.map((task) => task.id) }] : [];
}

/**
 * Every task of every project that sits in the folder or in one of its
 * subfolders; `below` is the engine's list of the folders under it, at any depth.
 */
export function folderTaskGroups(projects: readonly Project[], folderId: string, below: readonly string[]): MassEditGroup[] {
  const subtree = new Set(below);
  subtree.add(folderId);
  return projects
    .filter((project) => project.folderId !== null && subtree.has(project.folderId))
    .flatMap(projectTaskGroups);
}

/** One change to every task of the groups, one call per project. */
export function applyMassEdit(client: EngineClient, groups: readonly MassEditGroup[], patch: TaskDetailsPatch): Promise<unknown> {
  return Promise.all(
    groups
      .filter((group) => group.taskIds.length > 0)
      .map((group) =>
        client
          .request('massUpdateTasks', { projectId: group.projectId, taskIds: group.taskIds, patch })
          .catch(reportFailure('massUpdateTasks')),
      ),
  );
}
