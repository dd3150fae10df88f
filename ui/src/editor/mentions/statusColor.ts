// The colour of a task's status: the project's own status colour when it has
// one, else the workspace's, else the theme's default.
import type { Project, Snapshot, TaskStatus } from '../../engine/protocol';

const kDefaultStatusColors: Record<TaskStatus, string> = {
  not_started: '#64748b',
  in_progress: '#3b82f6',
  done: '#22c55e',
};

export function statusColor(state: Snapshot, project: Project | undefined, status: TaskStatus): string {
  return project?.statusColors?.[status] ?? state.settings.colors?.status?.[status] ?? kDefaultStatusColors[status];
}
