// The rules that colour task spans by their task's status; the mark itself
// stores no status.
import type { Task, TaskStatus } from '../engine/protocol';

const kVariables: Partial<Record<TaskStatus, string>> = {
  in_progress: '--task-mark-progress',
  done: '--task-mark-done',
};

function selector(taskId: string, suffix = ''): string {
  return `mark.task-highlight[data-task-id="${taskId.replace(/["\\]/g, '\\$&')}"]${suffix}`;
}

/** CSS text for the `in_progress` and `done` tasks; empty when there are none. */
export function taskStatusStyleText(tasks: readonly Task[]): string {
  const rules: string[] = [];
  for (const status of ['in_progress', 'done'] as const) {
    const ids = tasks.filter((task) => task.status === status).map((task) => task.id);
    if (ids.length === 0) continue;
    const variable = kVariables[status];
    rules.push(`${ids.map((id) => selector(id)).join(',\n')} { background: var(${variable}); }`);
    rules.push(
      `${ids.flatMap((id) => [selector(id, ':hover'), selector(id, '.hovered')]).join(',\n')} ` +
        `{ background: var(${variable}-hover); box-shadow: 0 0 0 1.5px var(${variable}-border); }`,
    );
  }
  return rules.join('\n');
}
