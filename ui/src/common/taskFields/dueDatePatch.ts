// The due-date changes of the task popovers: a picked day, a cleared date, a
// picked time, the exact-time switch. The engine turns a change into the
// `updateTaskDetails` patch, reading days and clock times in the workspace's
// zone; this module asks for the patch and saves it.
import type { EngineClient } from '../../engine/client';
import type { Task } from '../../engine/protocol';

/** An instant on the workspace zone's wall clock. */
export interface WallClockTexts {
  day: string; // 05.03.2025
  time: string; // 14:30
  hour: number;
  minute: number;
}

export interface TaskDates {
  created: WallClockTexts;
  due: WallClockTexts | null;
  clock: { hour: number; minute: number };
  overdue: boolean;
}

export const kDefaultHour = 9;
export const kDefaultMinute = 0;

export type DueAction =
  | { change: 'day'; date: string }
  | { change: 'clear' }
  | { change: 'time'; hour: number; minute: number }
  | { change: 'exactTime'; on: boolean };

declare module '../../engine/protocol' {
  interface OpTable {
    /** The end (23:59:59.999) of a YYYY-MM-DD day in the workspace's zone. */
    'calendar.endOfDay': { args: { date: string }; result: number };
    /** A task's creation and due date on the workspace zone's wall clock, the time picker's clock, and overdue. */
    'calendar.taskDates': { args: { projectId: string; taskId: string }; result: TaskDates };
    /** The patch of a change to a due date, or null when it changes nothing. */
    'calendar.dueDatePatch': { args: { dueDate: number | null; dueHasTime: boolean } & DueAction; result: TaskDetailsPatch | null };
  }
}

/** Applies a change to the task's due date: the engine's patch, saved; nothing when it changes nothing. */
export async function changeDueDate(client: Pick<EngineClient, 'request'>, projectId: string, task: Task, action: DueAction): Promise<void> {
  const patch = await client.request('calendar.dueDatePatch', { dueDate: task.dueDate, dueHasTime: task.dueHasTime === true, ...action });
  if (patch) await client.request('updateTaskDetails', { projectId, taskId: task.id, patch });
}
