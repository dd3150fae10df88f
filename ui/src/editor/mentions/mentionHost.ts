// What mention chips and the "@" picker need from the workspace: task lookup
// by id across projects (indexed once per replica state), candidates from the
// engine, status colours and navigation.
import type { EngineClient } from '../../engine/client';
import { t } from '../../i18n';
import type { Project, Snapshot, Task, TaskStatus } from '../../engine/protocol';
import { navigateTo, taskLink } from '../../common/routes';
import type { MentionCandidate } from './mentionOps';
import { colorVariable, taskColorSource, statusColorsOf } from '../../common/taskColors';

export interface MentionedTask {
  task: Task;
  project: Project;
}

export interface MentionHost {
  /** The live task with this id, or null when no project holds it. */
  findTask(taskId: string): MentionedTask | null;
  /** Every live task by id; the same map until the workspace changes. */
  allTasks(): ReadonlyMap<string, MentionedTask>;
  /** The colour of `status` in the project `projectId`, from the engine's colour table. */
  statusColor(projectId: string, status: TaskStatus): string;
  /** The picker's rows for `query`, ordered by the engine. */
  candidates(query: string): Promise<MentionCandidate[]>;
  openTask(projectId: string, taskId: string): void;
  /** An interface text (`mentions.*`) in the current language. */
  text(key: string): string;
  /** Calls `listener` whenever the workspace or its colours change; returns the unsubscribe. */
  subscribe(listener: () => void): () => void;
}

interface TaskIndex {
  state: Snapshot;
  tasks: Map<string, MentionedTask>;
}

function buildIndex(state: Snapshot): TaskIndex {
  const tasks = new Map<string, MentionedTask>();
  for (const project of state.projects) {
    for (const task of project.tasks) tasks.set(task.id, { task, project });
  }
  return { state, tasks };
}

export function createMentionHost(client: EngineClient): MentionHost {
  const colors = taskColorSource(client);
  let index: TaskIndex | null = null;
  const current = (): TaskIndex => {
    if (!index || index.state !== client.state) index = buildIndex(client.state);
    return index;
  };
  return {
    findTask: (taskId) => current().tasks.get(taskId) ?? null,
    allTasks: () => current().tasks,
    statusColor: (projectId, status) => {
      const table = colors.current();
      return table ? statusColorsOf(table, projectId)[status] : `var(${colorVariable('status', status)})`;
    },
    candidates: (query) => client.request('query.mentionCandidates', { query }),
    openTask: (projectId, taskId) => navigateTo(taskLink(projectId, taskId)),
    text: (key) => t(key),
    subscribe: (listener) => {
      const unsubscribeState = client.subscribeState(listener);
      const unsubscribeColors = colors.subscribe(listener);
      return () => {
        unsubscribeState();
        unsubscribeColors();
      };
    },
  };
}
