// Channel types of the task operations the task views call. They extend the
// one op table of ui/src/engine/protocol.ts, so requests stay typed end to end.
import type { TaskPriority, TaskStatus } from '../../engine/protocol';
import { colorVariable } from '../taskColors';

declare module '../../engine/protocol' {
  interface OpTable {
    toggleTask: { args: { projectId: string; taskId: string }; result: null };
    deleteTask: { args: { projectId: string; taskId: string }; result: null };
    reorderTasks: { args: { projectId: string; orderedIds: string[] }; result: null };
    moveTaskRecordAndAppend: {
      args: { sourceId: string; taskId: string; targetId: string; fragment: unknown[] };
      result: null;
    };
    convertTaskToProject: { args: { projectId: string; taskId: string }; result: string | null };
  }
}

export interface TaskOption<V extends string> {
  value: V;
  label: string;
  /** CSS colour of the option and its tint. */
  color: string;
  tint: string;
}

export const kStatuses: readonly TaskStatus[] = ['not_started', 'in_progress', 'done'];
export const kPriorities: readonly TaskPriority[] = ['low', 'medium', 'high'];

export function optionColor(group: 'status' | 'priority', value: string): string {
  return `var(${colorVariable(group, value)})`;
}

export function optionTint(group: 'status' | 'priority', value: string): string {
  const name = colorVariable(group, value);
  return `var(${name}-bg, color-mix(in srgb, var(${name}) 13%, transparent))`;
}

export function taskOptions<V extends string>(group: 'status' | 'priority', values: readonly V[], t: (key: string) => string): TaskOption<V>[] {
  return values.map((value) => ({
    value,
    label: t(`${group}.${value}`),
    color: optionColor(group, value),
    tint: optionTint(group, value),
  }));
}
