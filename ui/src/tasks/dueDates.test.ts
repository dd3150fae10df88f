import { describe, expect, it } from 'vitest';
import type { EngineClient } from '../engine/client';
import type { Task, TaskDetailsPatch } from '../engine/protocol';
import { changeDueDate, dueClock } from './dueDatePatch';
import { dateKeyInZone, formatDate, formatTime } from './dueDates';

const kMoscow = 'Europe/Moscow';
const kBerlin = 'Europe/Berlin';
const kNewYork = 'America/New_York';

describe('due dates read in the workspace zone', () => {
  it.each([
    // The ends of the days New York's clocks go forward and back, and an instant
    // that is still the previous day in UTC.
    ['2025-03-10T03:59:59.999Z', kNewYork, '2025-03-09', '09.03.2025', '23:59'],
    ['2025-11-03T04:59:59.999Z', kNewYork, '2025-11-02', '02.11.2025', '23:59'],
    ['2025-03-09T06:30:00.000Z', kNewYork, '2025-03-09', '09.03.2025', '01:30'],
    ['2025-03-09T07:30:00.000Z', kNewYork, '2025-03-09', '09.03.2025', '03:30'],
    ['2025-03-04T22:05:00Z', kMoscow, '2025-03-05', '05.03.2025', '01:05'],
    ['2025-03-04T22:05:00Z', 'UTC', '2025-03-04', '04.03.2025', '22:05'],
    ['2024-12-31T12:00:00Z', 'Pacific/Kiritimati', '2025-01-01', '01.01.2025', '02:00'],
    ['2025-07-01T21:59:59.999Z', kBerlin, '2025-07-01', '01.07.2025', '23:59'],
  ])('%s in %s is %s, shown %s %s', (iso, zone, key, date, time) => {
    const instant = Date.parse(iso);
    expect(dateKeyInZone(instant, zone)).toBe(key);
    expect(formatDate(instant, zone)).toBe(date);
    expect(formatTime(instant, zone)).toBe(time);
  });

  it('reads the time picker’s clock from the due date, 09:00 without one', () => {
    expect(dueClock(null, kMoscow)).toEqual({ hour: 9, minute: 0 });
    expect(dueClock(Date.parse('2025-03-09T06:30:00Z'), kNewYork)).toEqual({ hour: 1, minute: 30 });
    expect(dueClock(Date.parse('2025-03-04T21:00:00Z'), kMoscow)).toEqual({ hour: 0, minute: 0 });
  });
});

describe('the popovers’ due-date changes', () => {
  type Call = { op: string; args: Record<string, unknown> };
  const task = (fields: Partial<Task>): Task => ({
    id: 't1',
    text: 'Call',
    markId: 'm1',
    status: 'not_started',
    priority: 'medium',
    dueDate: null,
    createdAt: 0,
    completedAt: null,
    ...fields,
  });
  /** A channel answering the engine's patch with `answer` (or failing with it) and recording the requests. */
  const channel = (answer: TaskDetailsPatch | null | Error) => {
    const calls: Call[] = [];
    const client = {
      request: (op: string, args: Record<string, unknown>) => {
        calls.push({ op, args });
        if (op !== 'calendar.dueDatePatch') return Promise.resolve(null);
        return answer instanceof Error ? Promise.reject(answer) : Promise.resolve(answer);
      },
    } as unknown as Pick<EngineClient, 'request'>;
    return { client, calls };
  };

  it.each([
    ['a picked day', task({ dueDate: 1000, dueHasTime: true }), { change: 'day', date: '2025-03-08' }, { dueDate: 1000, dueHasTime: true, change: 'day', date: '2025-03-08' }],
    ['clearing, switch never set', task({ dueDate: 1000 }), { change: 'clear' }, { dueDate: 1000, dueHasTime: false, change: 'clear' }],
    ['a picked time', task({ dueDate: 5, dueHasTime: true }), { change: 'time', hour: 14, minute: 30 }, { dueDate: 5, dueHasTime: true, change: 'time', hour: 14, minute: 30 }],
    ['the switch', task({ dueDate: null, dueHasTime: false }), { change: 'exactTime', on: true }, { dueDate: null, dueHasTime: false, change: 'exactTime', on: true }],
  ] as const)('%s asks the engine with the task’s due state and saves its patch', async (_name, current, action, args) => {
    const { client, calls } = channel({ dueDate: 42, dueHasTime: true });
    await changeDueDate(client, 'p1', current, action);
    expect(calls).toEqual([
      { op: 'calendar.dueDatePatch', args },
      { op: 'updateTaskDetails', args: { projectId: 'p1', taskId: 't1', patch: { dueDate: 42, dueHasTime: true } } },
    ]);
  });

  it('saves nothing when the change changes nothing or the engine refuses it', async () => {
    const unchanged = channel(null);
    await changeDueDate(unchanged.client, 'p1', task({}), { change: 'time', hour: 10, minute: 0 });
    expect(unchanged.calls.map((call) => call.op)).toEqual(['calendar.dueDatePatch']);

    const refused = channel(new Error('invalid argument date: expected YYYY-MM-DD'));
    await expect(changeDueDate(refused.client, 'p1', task({}), { change: 'day', date: '8 March' })).rejects.toThrow('invalid argument date');
    expect(refused.calls.map((call) => call.op)).toEqual(['calendar.dueDatePatch']);
  });
});
