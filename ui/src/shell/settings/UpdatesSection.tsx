// The settings' updates section: the running version and a manual check. The
// engine's updater does the work; without an endpoint it says so.
import { useState } from 'react';
import { useEngine } from '../../engine/hooks';
import { useT } from '../../i18n';
import { reportFailure } from '../../common/reportFailure';
import { useUpdates } from '../updates/UpdateProvider';

export function UpdatesSection() {
  const { t } = useT();
  const client = useEngine();
  const { store, appInfo } = useUpdates();
  const [checking, setChecking] = useState(false);

  const check = async () => {
    setChecking(true);
    try {
      const found = await store.check(false);
      if (!found) client.request('showToast', { message: t('updater.upToDate'), tone: 'info' }).catch(reportFailure('showToast'));
    } finally {
      setChecking(false);
    }
  };

  return (
    <section className="settings-section" aria-label={t('updater.section')}>
      <h3>{t('updater.section')}</h3>
      {appInfo && !appInfo.updates && <p className="settings-hint">{t('updater.notConfigured')}</p>}
      <div className="settings-buttons settings-updates-row">
        {appInfo?.updates !== false && (
          <button type="button" className="btn" disabled={checking || !appInfo} onClick={() => void check()}>
            {checking ? t('updater.checking') : t('updater.checkButton')}
          </button>
        )}
        {appInfo && <span className="settings-hint">{t('updater.currentVersion', { version: appInfo.version })}</span>}
      </div>
    </section>
  );
}
