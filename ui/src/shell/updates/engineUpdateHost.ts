// The update flow's host: the engine's updater over the channel, and the
// browser's notifications for the "update available" notice.
import type { EngineClient } from '../../engine/client';
import { t } from '../../i18n';
import type { UpdateHost, UpdateInfo } from './updateStore';
import './updateOps';

async function notifyUpdate(info: UpdateInfo): Promise<void> {
  if (typeof Notification === 'undefined') return;
  let permission = Notification.permission;
  if (permission !== 'granted') permission = await Notification.requestPermission();
  if (permission !== 'granted') return;
  new Notification(t('updater.title'), { body: t('updater.notifyBody', { version: info.version }), tag: 'veltra-update' });
}

/** Reloads the page once the restarted engine answers (it may serve a newer interface). */
function reloadAfterRestart(client: EngineClient): void {
  let wentAway = false;
  const unsubscribe = client.subscribeStatus(() => {
    if (client.status !== 'open') {
      wentAway = true;
    } else if (wentAway) {
      unsubscribe();
      window.location.reload();
    }
  });
}

export function engineUpdateHost(client: EngineClient): UpdateHost {
  return {
    check: () => client.request('updates.check', {}),
    install: async (handle, onProgress) => {
      const unsubscribe = client.subscribeProgress((event) => {
        if (event.op === 'updates.install') onProgress(event.done, event.total);
      });
      try {
        await client.request('updates.install', { handle });
      } finally {
        unsubscribe();
      }
    },
    relaunch: async () => {
      reloadAfterRestart(client);
      // The engine may close the connection before its answer arrives.
      await client.request('app.relaunch', {}).catch(() => undefined);
    },
    notify: (info) => notifyUpdate(info).catch(() => undefined),
  };
}
