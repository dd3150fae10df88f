// The picker's placement and highlight rules, the chip's look for live, done
// and deleted tasks, and what the task keys match.
import { getSchema } from '@tiptap/core';
import { describe, expect, it } from 'vitest';
import type { Project, Task } from '../../engine/protocol';
import { buildExtensions } from '../extensions';
import { taskKeyOf } from '../tasks/taskKeys';
import { chipLook } from './liveTaskMention';
import type { MentionHost } from './mentionHost';
import { movedHighlight, pickerPlacement } from './mentionPicker';

const windowSize = { width: 1000, height: 800 };

describe('picker placement', () => {
  it('goes 6 px under the caret', () => {
    expect(pickerPlacement({ left: 100, top: 200, bottom: 220 }, 250, windowSize)).toEqual({ left: 100, top: 226 });
  });
  it('goes above when it would overflow the bottom and fits above', () => {
    expect(pickerPlacement({ left: 100, top: 700, bottom: 720 }, 250, windowSize)).toEqual({ left: 100, top: 444 });
  });
  it('stays below when it fits neither way', () => {
    expect(pickerPlacement({ left: 100, top: 100, bottom: 120 }, 750, windowSize).top).toBe(126);
  });
  it('keeps its left edge 8 px inside the window', () => {
    expect(pickerPlacement({ left: 900, top: 0, bottom: 20 }, 100, windowSize).left).toBe(692);
    expect(pickerPlacement({ left: -40, top: 0, bottom: 20 }, 100, windowSize).left).toBe(8);
  });
});

describe('picker highlight', () => {
  it.each([
    [0, 1, 3, 1],
    [2, 1, 3, 0],
    [0, -1, 3, 2],
    [0, 1, 0, 0],
  ])('from %i by %i among %i is %i', (index, delta, count, expected) => {
    expect(movedHighlight(index, delta, count)).toBe(expected);
  });
});

describe('mention chip', () => {
  const schema = getSchema(buildExtensions());
  const mention = (taskId: string | null, label: string | null) => schema.nodes.taskMention.create({ taskId, label });
  const task = (text: string, status: Task['status']): Task =>
    ({ id: 't1', text, markId: 'm1', status, priority: 'medium', dueDate: null, createdAt: 0, completedAt: null }) as Task;
  const hostWith = (found: Task | null): MentionHost => ({
    findTask: (id) => (found && id === found.id ? { task: found, project: { id: 'p1' } as Project } : null),
    allTasks: () => new Map(),
    statusColor: (_projectId, status) => `color-${status}`,
    candidates: async () => [],
    openTask: () => undefined,
    text: (key) => key,
    subscribe: () => () => undefined,
  });

  it('shows the current text and status colour of a live task', () => {
    const look = chipLook(mention('t1', 'Old label'), hostWith(task('  New text ', 'in_progress')));
    expect(look).toMatchObject({ broken: false, text: '@New text', color: 'color-in_progress', done: false });
  });
  it('falls back to the stored label for a blank text and marks done tasks', () => {
    expect(chipLook(mention('t1', 'Old label'), hostWith(task('  ', 'done')))).toMatchObject({
      text: '@Old label',
      done: true,
    });
  });
  it('is broken with the stored label when no project holds the task', () => {
    expect(chipLook(mention('gone', 'Old label'), hostWith(task('x', 'done')))).toMatchObject({
      broken: true,
      text: '@Old label',
      color: null,
    });
    expect(chipLook(mention(null, null), hostWith(null)).text).toBe('@');
  });
});

describe('task keys', () => {
  const press = (code: string, extra: Partial<KeyboardEvent> = {}) =>
    taskKeyOf({ code, ctrlKey: true, metaKey: false, shiftKey: true, altKey: false, ...extra });
  it('match the physical keys with Mod and Shift only', () => {
    expect(press('KeyS')).toEqual({ kind: 'status' });
    expect(press('KeyD')).toEqual({ kind: 'due' });
    expect(press('Digit1')).toEqual({ kind: 'priority', priority: 'low' });
    expect(press('Digit3', { ctrlKey: false, metaKey: true })).toEqual({ kind: 'priority', priority: 'high' });
    expect(press('Digit2', { shiftKey: false })).toBeNull();
    expect(press('Digit2', { altKey: true })).toBeNull();
    expect(press('Digit4')).toBeNull();
  });
});
