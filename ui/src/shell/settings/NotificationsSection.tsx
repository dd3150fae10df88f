// The settings' reminder section: the switch, the offsets while it is on, and
// the browser's notification permission. The engine runs the reminders.
import { useState } from 'react';
import { useEngine, useWorkspace } from '../../engine/hooks';
import { useT } from '../../i18n';
import { reportFailure } from '../../common/reportFailure';
import { kOfferedOffsets, toggledOffsets } from './notificationOffsets';
import { SettingsSwitch } from './SettingsSwitch';

type Permission = NotificationPermission | 'unsupported';


function browserPermission(): Permission {
  return typeof Notification === 'undefined' ? 'unsupported' : Notification.permission;
}

const kPermissionText: Record<Permission, string> = {
  granted: 'notify.permGranted',
  denied: 'notify.permDenied',
  default: 'notify.permDefault',
  unsupported: 'notify.permUnsupported',
};

export function NotificationsSection() {
  const { t } = useT();
  const client = useEngine();
  const settings = useWorkspace((state) => state.settings.notifications) ?? { enabled: false, offsets: ['atDue', '1d'] };
  const [permission, setPermission] = useState<Permission>(browserPermission);

  const store = (partial: Partial<{ enabled: boolean; offsets: string[] }>) =>
    client.request('setNotificationSettings', { partial }).catch(reportFailure('setNotificationSettings'));

  const toggle = async () => {
    if (settings.enabled) {
      void store({ enabled: false });
      return;
    }
    if (permission === 'default') {
      const answer = await Notification.requestPermission().catch(() => permission);
      setPermission(answer);
      if (answer === 'denied') return;
    }
    void store({ enabled: true });
  };

  return (
    <section className="settings-section" aria-label={t('notify.title')}>
      <h3>{t('notify.title')}</h3>
      <SettingsSwitch label={t('notify.enable')} hint={t('notify.enableHint')} checked={settings.enabled} onToggle={() => void toggle()} />
      <p className={`settings-hint notify-permission notify-permission-${permission}`}>
        {t(kPermissionText[permission])}
        {permission === 'denied' && ` ${t('notify.permDeniedHint')}`}
      </p>
      {settings.enabled && (
        <fieldset className="notify-offsets">
          <legend className="settings-hint">{t('notify.offsetsLabel')}</legend>
          {kOfferedOffsets.map((offset) => (
            <label key={offset}>
              <input
                type="checkbox"
                checked={settings.offsets.includes(offset)}
                onChange={() => void store({ offsets: toggledOffsets(settings.offsets, offset) })}
              />{' '}
              {t(`notify.offset.${offset}`)}
            </label>
          ))}
        </fieldset>
      )}
    </section>
  );
}
