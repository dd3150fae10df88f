// The colours tasks are drawn in, as the engine's table answers them
// (`query.taskColors`): the page looks colours up and never decides which
// setting wins. One table per engine client, asked again whenever the
// workspace's colours or a project's own status colours change.
import { useEffect, useState } from 'react';
import type { EngineClient } from '../engine/client';
import { useEngine } from '../engine/hooks';
import type { Snapshot, TaskPriority, TaskStatus } from '../engine/protocol';

export interface TaskColorTable {
  status: Record<TaskStatus, string>;
  priority: Record<TaskPriority, string>;
  overdue: string;
  /** The status colours of each project that sets any of its own. */
  projects: Record<string, Record<TaskStatus, string>>;
  /** The colours when nothing is chosen. */
  builtIn: { status: Record<TaskStatus, string>; priority: Record<TaskPriority, string>; overdue: string };
}

declare module '../engine/protocol' {
  interface OpTable {
    'query.taskColors': { args: Record<string, never>; result: TaskColorTable };
  }
}

/** The status colours the tasks of `projectId` are drawn in (the workspace's for null). */
export function statusColorsOf(table: TaskColorTable, projectId: string | null): Record<TaskStatus, string> {
  return (projectId !== null ? table.projects[projectId] : undefined) ?? table.status;
}

/** The CSS variable a status or priority colour is written to (see applyColorVariables). */
export function colorVariable(group: 'status' | 'priority', value: string): string {
  return `--${group}-${value.replace('_', '-')}`;
}

/** Changes exactly when the inputs of the engine's table do. */
function colorInputsKey(state: Snapshot): string {
  const own: unknown[] = [];
  for (const project of state.projects) {
    if (project.statusColors) own.push(project.id, project.statusColors);
  }
  return JSON.stringify([state.settings.colors, own]);
}

export class TaskColorSource {
  private table: TaskColorTable | null = null;
  private key: string | null = null;
  private asked = 0;
  private readonly listeners = new Set<() => void>();

  constructor(private readonly client: EngineClient) {
    client.subscribeState(this.refresh);
    this.refresh();
  }

  /** The latest table, or null before the engine first answers. */
  current(): TaskColorTable | null {
    return this.table;
  }

  subscribe(listener: () => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  private readonly refresh = (): void => {
    const key = colorInputsKey(this.client.state);
    if (key === this.key) return;
    this.key = key;
    const ticket = ++this.asked;
    this.client.request('query.taskColors', {}).then(
      (table) => {
        if (ticket !== this.asked) return;
        this.table = table;
        for (const listener of this.listeners) listener();
      },
      () => {
        if (ticket === this.asked) this.key = null; // asked again on the next change
      },
    );
  };
}

const sources = new WeakMap<EngineClient, TaskColorSource>();

export function taskColorSource(client: EngineClient): TaskColorSource {
  let source = sources.get(client);
  if (!source) {
    source = new TaskColorSource(client);
    sources.set(client, source);
  }
  return source;
}

/** The engine's colour table, drawn again when it changes; null until it first answers. */
export function useTaskColors(): TaskColorTable | null {
  const source = taskColorSource(useEngine());
  const [table, setTable] = useState(() => source.current());
  useEffect(() => {
    setTable(source.current());
    return source.subscribe(() => setTable(source.current()));
  }, [source]);
  return table;
}
