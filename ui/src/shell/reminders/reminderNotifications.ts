// Due-date reminders the engine sends to the page (when the machine has no
// desktop notification service), shown as browser notifications.
import { useEffect } from 'react';
import { useEngine } from '../../engine/hooks';
import type { ReminderEvent } from '../../engine/protocol';
import { navigateTo, taskLink } from '../../common/routes';

/** The part of the browser's Notification API used here, so tests can hand in a fake. */
export interface NotificationApi {
  readonly permission: NotificationPermission;
  new (title: string, options: NotificationOptions): { onclick: ((this: Notification, ev: Event) => unknown) | null; close(): void };
}

/**
 * Shows the reminder when notifications are allowed; clicking it focuses the
 * page, opens the task and closes the notification. Returns whether it was shown.
 */
export function showReminderNotification(
  event: ReminderEvent,
  api: NotificationApi | undefined = globalThis.Notification,
): boolean {
  if (!api || api.permission !== 'granted') return false;
  try {
    const notification = new api(event.title, { body: event.body, tag: event.tag });
    notification.onclick = () => {
      window.focus();
      navigateTo(taskLink(event.projectId, event.taskId));
      notification.close();
    };
    return true;
  } catch {
    return false;
  }
}

/**
 * Shows every reminder event of the engine while the shell is mounted, and
 * goes to the task of a reminder clicked on the desktop.
 */
export function useReminderNotifications(): void {
  const client = useEngine();
  useEffect(() => {
    const unsubscribe = client.subscribeReminders((event) => {
      if (event.event === 'openTask') {
        window.focus();
        navigateTo(taskLink(event.projectId, event.taskId));
        return;
      }
      showReminderNotification(event);
    });
    return () => {
      unsubscribe();
    };
  }, [client]);
}
