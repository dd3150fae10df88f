// The due-date changes of the properties panel, each one `updateTaskDetails`
// patch: a picked day, a cleared date, a picked time, the exact-time switch.
import type { TaskDetailsPatch } from '../engine/protocol';
import { dayAtTime, endOfDayInstant, dateKeyInZone, partsInZone, setTimeOfDay } from './dueDates';

export const kDefaultHour = 9;
export const kDefaultMinute = 0;

export interface DueState {
  dueDate: number | null;
  dueHasTime: boolean;
}

export type DueAction =
  | { kind: 'day'; date: string }
  | { kind: 'clear' }
  | { kind: 'time'; hour: number; minute: number }
  | { kind: 'exactTime'; on: boolean };

/** Hour and minute of the due date in the zone, or 09:00 without one. */
export function dueClock(dueDate: number | null, zone: string): { hour: number; minute: number } {
  if (dueDate === null) return { hour: kDefaultHour, minute: kDefaultMinute };
  const { hour, minute } = partsInZone(dueDate, zone);
  return { hour, minute };
}

/** The patch an action makes, or null when it changes nothing. */
export function dueDatePatch(state: DueState, action: DueAction, zone: string): TaskDetailsPatch | null {
  switch (action.kind) {
    case 'day': {
      if (!state.dueHasTime) return { dueDate: endOfDayInstant(action.date, zone) };
      const { hour, minute } = dueClock(state.dueDate, zone);
      return { dueDate: dayAtTime(action.date, hour, minute, zone) };
    }
    case 'clear':
      return { dueDate: null };
    case 'time':
      if (!state.dueHasTime || state.dueDate === null) return null;
      return { dueDate: setTimeOfDay(state.dueDate, action.hour, action.minute, zone) };
    case 'exactTime': {
      if (state.dueDate === null) return { dueHasTime: action.on };
      const day = dateKeyInZone(state.dueDate, zone);
      return {
        dueHasTime: action.on,
        dueDate: action.on ? dayAtTime(day, kDefaultHour, kDefaultMinute, zone) : endOfDayInstant(day, zone),
      };
    }
  }
}
