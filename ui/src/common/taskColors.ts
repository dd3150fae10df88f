// The built-in task colours and the rule that picks a task's effective status
// colour: the project's own, else the workspace's, else the built-in one.
import type { ColorSettings, StatusColors, TaskPriority, TaskStatus } from '../engine/protocol';

export const kBuiltInStatusColors: Readonly<Record<TaskStatus, string>> = {
  not_started: '#64748b',
  in_progress: '#3b82f6',
  done: '#22c55e',
};

export const kBuiltInPriorityColors: Readonly<Record<TaskPriority, string>> = {
  low: '#22c55e',
  medium: '#eab308',
  high: '#ef4444',
};

export const kBuiltInOverdueColor = '#ef4444';

/** The workspace's colour of a status, before the built-in one; null when unset. */
export function workspaceStatusColor(colors: ColorSettings | undefined, status: TaskStatus): string | null {
  return colors?.status?.[status] || null;
}

/** The project's own colour of a status, else the workspace's; null when neither is set. */
export function chosenStatusColor(
  colors: ColorSettings | undefined,
  projectColors: StatusColors | null | undefined,
  status: TaskStatus,
): string | null {
  return projectColors?.[status] || workspaceStatusColor(colors, status);
}

export function effectiveStatusColor(
  colors: ColorSettings | undefined,
  projectColors: StatusColors | null | undefined,
  status: TaskStatus,
): string {
  return chosenStatusColor(colors, projectColors, status) ?? kBuiltInStatusColors[status];
}
