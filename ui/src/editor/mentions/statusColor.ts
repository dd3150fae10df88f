// The colour of a task's status: the project's own status colour when it has
// one, else the workspace's, else the theme's default.
import { effectiveStatusColor } from '../../common/taskColors';
import type { Project, Snapshot, TaskStatus } from '../../engine/protocol';

export function statusColor(state: Snapshot, project: Project | undefined, status: TaskStatus): string {
  return effectiveStatusColor(state.settings.colors, project?.statusColors, status);
}
