import { afterEach, describe, expect, it, vi } from 'vitest';
import type { ReminderEvent } from '../../engine/protocol';
import { type NotificationApi, showReminderNotification } from './reminderNotifications';

const event: ReminderEvent = {
  event: 'reminder',
  title: 'Pay rent',
  body: 'Due now',
  taskId: 't 1',
  projectId: 'p1',
  tag: 't 1|atDue|1773187199999',
};

function fakeApi(permission: NotificationPermission, refuse = false) {
  const made: { title: string; options: NotificationOptions; closed: boolean; onclick: (() => void) | null }[] = [];
  class Fake {
    static readonly permission = permission;
    onclick: (() => void) | null = null;
    constructor(title: string, options: NotificationOptions) {
      if (refuse) throw new Error('refused');
      const record = { title, options, closed: false, onclick: null as (() => void) | null };
      made.push(record);
      Object.defineProperty(this, 'onclick', {
        set: (handler: () => void) => (record.onclick = handler),
        get: () => record.onclick,
      });
      this.close = () => (record.closed = true);
    }
    close: () => void = () => {};
  }
  return { api: Fake as unknown as NotificationApi, made };
}

describe('showReminderNotification', () => {
  afterEach(() => vi.unstubAllGlobals());

  it.each([
    ['granted', false, true],
    ['granted', true, false],
    ['default', false, false],
    ['denied', false, false],
  ] as const)('with permission %s (refused: %s) shows: %s', (permission, refuse, shows) => {
    const { api, made } = fakeApi(permission, refuse);
    expect(showReminderNotification(event, api)).toBe(shows);
    expect(made.length).toBe(shows ? 1 : 0);
    if (shows) expect(made[0]).toMatchObject({ title: 'Pay rent', options: { body: 'Due now', tag: event.tag } });
  });

  it('is not shown where the browser has no notifications', () => {
    expect(showReminderNotification(event, undefined)).toBe(false);
  });

  it('opens the task, focuses the page and closes the notification when clicked', () => {
    const page = { focus: vi.fn(), location: { hash: '#/project/p0' } };
    vi.stubGlobal('window', page);
    const { api, made } = fakeApi('granted');
    showReminderNotification(event, api);
    made[0].onclick?.();
    expect(page.focus).toHaveBeenCalledOnce();
    expect(page.location.hash).toBe('#/project/p1/task/t%201');
    expect(made[0].closed).toBe(true);
  });
});
