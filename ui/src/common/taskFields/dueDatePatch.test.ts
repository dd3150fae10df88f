import { describe, expect, it } from 'vitest';
import type { EngineClient } from '../../engine/client';
import type { Task, TaskDetailsPatch } from '../../engine/protocol';
import { changeDueDate } from './dueDatePatch';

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
