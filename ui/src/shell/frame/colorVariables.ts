// The user's status, priority and overdue colours as CSS variables on the
// document root; the style sheet's defaults apply where a variable is absent.
import { cssColorOrNull } from '../../common/cssColor';
import { chosenStatusColor } from '../../common/taskColors';
import type { ColorSettings, StatusColors, TaskPriority, TaskStatus } from '../../engine/protocol';

/** A six-digit hex colour with a two-digit alpha appended; any other colour unchanged. */
export function withAlpha(color: string, alpha: number): string {
  if (!/^#[0-9a-fA-F]{6}$/.test(color)) return color;
  const clamped = Math.min(1, Math.max(0, alpha));
  return color + Math.round(clamped * 255).toString(16).padStart(2, '0');
}

const kStatusNames: [TaskStatus, string, string][] = [
  ['not_started', 'not-started', 'task-mark'],
  ['in_progress', 'in-progress', 'task-mark-progress'],
  ['done', 'done', 'task-mark-done'],
];
const kPriorities: TaskPriority[] = ['low', 'medium', 'high'];

export interface StyleTarget {
  setProperty(name: string, value: string): void;
  removeProperty(name: string): void;
}

/**
 * Writes (or removes) every colour variable from the settings and the shown
 * project's own status colours; a status the project leaves unset takes the
 * workspace's colour, as the colour dialog shows it.
 */
export function applyColorVariables(style: StyleTarget, colors: ColorSettings, projectStatusColors: StatusColors | null): void {
  const set = (name: string, value: string | null | undefined) => {
    if (value) style.setProperty(name, value);
    else style.removeProperty(name);
  };
  for (const [status, badge, mark] of kStatusNames) {
    // A variable may end up in any property: only colours are written.
    const color = cssColorOrNull(chosenStatusColor(colors, projectStatusColors, status));
    set(`--status-${badge}`, color);
    set(`--status-${badge}-bg`, color && withAlpha(color, 0.13));
    set(`--${mark}`, color && withAlpha(color, 0.22));
    set(`--${mark}-hover`, color && withAlpha(color, 0.4));
    set(`--${mark}-border`, color && withAlpha(color, 0.62));
  }
  for (const priority of kPriorities) {
    const color = cssColorOrNull(colors.priority?.[priority]);
    set(`--priority-${priority}`, color);
    set(`--priority-${priority}-bg`, color && withAlpha(color, 0.13));
  }
  set('--color-overdue', cssColorOrNull(colors.overdue));
}
