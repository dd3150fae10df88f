// The status, priority and overdue colours of the engine's colour table as
// CSS variables on the document root, with the shown project's status
// colours where it sets its own.
import { cssColorOrNull } from '../../common/cssColor';
import { colorVariable, statusColorsOf, type TaskColorTable } from '../../common/taskColors';
import type { TaskPriority, TaskStatus } from '../../engine/protocol';

/** A six-digit hex colour with a two-digit alpha appended; any other colour unchanged. */
export function withAlpha(color: string, alpha: number): string {
  if (!/^#[0-9a-fA-F]{6}$/.test(color)) return color;
  const clamped = Math.min(1, Math.max(0, alpha));
  return color + Math.round(clamped * 255).toString(16).padStart(2, '0');
}

const kStatusMarks: [TaskStatus, string][] = [
  ['not_started', 'task-mark'],
  ['in_progress', 'task-mark-progress'],
  ['done', 'task-mark-done'],
];
const kPriorities: TaskPriority[] = ['low', 'medium', 'high'];

export interface StyleTarget {
  setProperty(name: string, value: string): void;
  removeProperty(name: string): void;
}

/**
 * Writes the colour variables from the table, the status colours those of
 * `projectId` (null: the workspace's). Only a chosen colour (one that is not
 * the built-in one) is written: otherwise the style sheet's defaults apply,
 * and the editor's task marks keep their own highlight. So does a value that
 * is not a colour.
 */
export function applyColorVariables(style: StyleTarget, table: TaskColorTable, projectId: string | null): void {
  const set = (name: string, value: string | null | undefined) => {
    if (value) style.setProperty(name, value);
    else style.removeProperty(name);
  };
  // A variable may end up in any property: only colours are written.
  const chosen = (color: string, builtIn: string) => (color === builtIn ? null : cssColorOrNull(color));
  const statuses = statusColorsOf(table, projectId);
  for (const [status, mark] of kStatusMarks) {
    const color = chosen(statuses[status], table.builtIn.status[status]);
    const name = colorVariable('status', status);
    set(name, color);
    set(`${name}-bg`, color && withAlpha(color, 0.13));
    set(`--${mark}`, color && withAlpha(color, 0.22));
    set(`--${mark}-hover`, color && withAlpha(color, 0.4));
    set(`--${mark}-border`, color && withAlpha(color, 0.62));
  }
  for (const priority of kPriorities) {
    const color = chosen(table.priority[priority], table.builtIn.priority[priority]);
    const name = colorVariable('priority', priority);
    set(name, color);
    set(`${name}-bg`, color && withAlpha(color, 0.13));
  }
  set('--color-overdue', chosen(table.overdue, table.builtIn.overdue));
}
