// The settings dialog: appearance, language, the time zone of dates and the
// assistant bridge.
// Every choice is stored at once through the engine.
import { useEngine, useEngineQuery, useWorkspace } from '../../engine/hooks';
import type { Theme } from '../../engine/protocol';
import { SUPPORTED_LANGUAGES, applyLanguage, useT } from '../../i18n';
import { Modal } from '../frame/Modal';
import { McpSection } from './McpSection';
import { reportFailure } from '../reportFailure';
import { zoneLabel } from './zoneLabel';
import './SettingsDialog.css';

const kThemes: Theme[] = ['system', 'dark', 'light'];

export function SettingsDialog({ onClose }: { onClose: () => void }) {
  const { t, language } = useT();
  const client = useEngine();
  const theme = useWorkspace((state) => state.settings.theme);
  const timezone = useWorkspace((state) => state.settings.timezone);
  const zones = useEngineQuery('query.timeZones', {});

  const deviceZone = zones.data?.device ?? '';
  const zoneList = zones.data ? (zones.data.zones.length > 0 ? zones.data.zones : [deviceZone]) : [];
  const selected = timezone || deviceZone;

  return (
    <Modal onClose={onClose} label={t('settings.title')} className="settings-card">
      <div className="settings-header">
        <h2>{t('settings.title')}</h2>
        <button type="button" className="icon-button" aria-label={t('common.close')} title={t('common.close')} onClick={onClose}>
          ×
        </button>
      </div>

      <section className="settings-section">
        <h3>{t('settings.appearance')}</h3>
        <div className="segmented" role="group" aria-label={t('settings.appearance')}>
          {kThemes.map((option) => (
            <button
              key={option}
              type="button"
              className={option === theme ? 'active' : ''}
              aria-pressed={option === theme}
              onClick={() => client.request('setTheme', { theme: option }).catch(reportFailure('setTheme'))}
            >
              {t(`settings.theme.${option}`)}
            </button>
          ))}
        </div>
      </section>

      <section className="settings-section">
        <h3>{t('settings.language')}</h3>
        <div className="segmented" role="group" aria-label={t('settings.language')}>
          {SUPPORTED_LANGUAGES.map((option) => (
            <button
              key={option.code}
              type="button"
              lang={option.code}
              className={option.code === language ? 'active' : ''}
              aria-pressed={option.code === language}
              onClick={() => {
                applyLanguage(option.code);
                client.request('setLanguage', { language: option.code }).catch(reportFailure('setLanguage'));
              }}
            >
              {option.name}
            </button>
          ))}
        </div>
      </section>

      <section className="settings-section">
        <h3>{t('settings.datesTime')}</h3>
        <p className="settings-hint">{t('settings.timezoneHint')}</p>
        <select
          className="text-input"
          aria-label={t('settings.datesTime')}
          value={selected}
          disabled={!zones.data}
          onChange={(event) => client.request('setTimezone', { timezone: event.target.value }).catch(reportFailure('setTimezone'))}
        >
          {!zones.data && <option value={selected}>{zones.error ?? t('common.loading')}</option>}
          {zoneList.map((zone) => (
            <option key={zone} value={zone}>
              {zoneLabel(zone, deviceZone, t('settings.deviceSuffix'))}
            </option>
          ))}
        </select>
      </section>

      <McpSection />

      <p className="settings-about">{t('settings.about')}</p>
    </Modal>
  );
}
