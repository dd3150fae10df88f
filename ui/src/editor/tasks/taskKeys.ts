// Keys that change the task at the selection: Mod-Shift-S cycles the status
// (strikethrough still acts on the same press), Mod-Shift-1/2/3 set the
// priority, Mod-Shift-D steps the due date. Keys are matched by their physical
// code, so they work on any keyboard layout.
import { Extension } from '@tiptap/core';
import { Plugin, PluginKey } from '@tiptap/pm/state';
import type { TaskPriority } from '../../engine/protocol';
import { taskAtSelection } from './taskSpans';

/** What the task keys do to the open project's tasks; each shows its toast. */
export interface TaskKeysHost {
  cycleStatus(taskId: string): void;
  setPriority(taskId: string, priority: TaskPriority): void;
  stepDueDate(taskId: string): void;
}

export interface TaskKeysOptions {
  host: TaskKeysHost | null;
}

const kPriorityByCode: Record<string, TaskPriority> = { Digit1: 'low', Digit2: 'medium', Digit3: 'high' };

export type TaskKeyAction =
  | { kind: 'status' }
  | { kind: 'priority'; priority: TaskPriority }
  | { kind: 'due' };

/** The task key a key press means, or null. */
export function taskKeyOf(event: Pick<KeyboardEvent, 'code' | 'ctrlKey' | 'metaKey' | 'shiftKey' | 'altKey'>): TaskKeyAction | null {
  if (!(event.ctrlKey || event.metaKey) || !event.shiftKey || event.altKey) return null;
  if (event.code === 'KeyS') return { kind: 'status' };
  if (event.code === 'KeyD') return { kind: 'due' };
  const priority = kPriorityByCode[event.code];
  return priority ? { kind: 'priority', priority } : null;
}

export const TaskKeys = Extension.create<TaskKeysOptions>({
  name: 'taskKeys',
  priority: 1000,

  addOptions() {
    return { host: null };
  },

  addProseMirrorPlugins() {
    const host = this.options.host;
    if (!host) return [];
    return [
      new Plugin({
        key: new PluginKey('taskKeys'),
        props: {
          handleKeyDown: (view, event) => {
            const action = taskKeyOf(event);
            if (!action || !view.hasFocus()) return false;
            const task = taskAtSelection(view.state);
            if (!task) return false;
            if (action.kind === 'status') {
              host.cycleStatus(task.taskId);
              // The strikethrough key acts on the same press.
              return false;
            }
            event.preventDefault();
            if (action.kind === 'priority') host.setPriority(task.taskId, action.priority);
            else host.stepDueDate(task.taskId);
            return true;
          },
        },
      }),
    ];
  },
});
