// The settings dialog: appearance, the cloud account, language, the time zone
// of dates, task lists and colours, reminders, the tours, backups, updates and
// the assistant bridge.
// Every choice is stored at once through the engine.
import { useState } from 'react';
import { useEngine, useEngineQuery, useWorkspace } from '../../engine/hooks';
import type { Theme } from '../../engine/protocol';
import { SUPPORTED_LANGUAGES, applyLanguage, useT } from '../../i18n';
import { Modal } from '../../common/dialogs/Modal';
import { AccountSection } from './AccountSection';
import { ColorDialog } from './ColorDialog';
import { DataSection } from './DataSection';
import { McpSection } from './McpSection';
import { NotificationsSection } from './NotificationsSection';
import { OnboardingSection } from './OnboardingSection';
import { SettingsSwitch } from './SettingsSwitch';
import { UpdatesSection } from './UpdatesSection';
import { reportFailure } from '../../common/reportFailure';
import { zoneLabel } from './zoneLabel';
import './SettingsDialog.css';

const kThemes: Theme[] = ['system', 'dark', 'light'];

interface Choice<V extends string> {
  value: V;
  text: string;
  /** The language the text is written in, when it is not the interface's. */
  lang?: string;
}

/** A titled section whose choices are a row of buttons, the current one pressed. */
function ChoiceSection<V extends string>({ title, choices, current, onChoose }: { title: string; choices: Choice<V>[]; current: V; onChoose: (value: V) => void }) {
  return (
    <section className="settings-section">
      <h3>{title}</h3>
      <div className="segmented" role="group" aria-label={title}>
        {choices.map((choice) => (
          <button
            key={choice.value}
            type="button"
            lang={choice.lang}
            className={choice.value === current ? 'active' : ''}
            aria-pressed={choice.value === current}
            onClick={() => onChoose(choice.value)}
          >
            {choice.text}
          </button>
        ))}
      </div>
    </section>
  );
}

/** Task lists: the section line under each task, and the colour dialog. */
function TasksSection() {
  const { t } = useT();
  const client = useEngine();
  const showTaskContext = useWorkspace((state) => state.settings.showTaskContext);
  const [colorsOpen, setColorsOpen] = useState(false);
  return (
    <section className="settings-section settings-tasks" aria-label={t('settings.tasks')}>
      <h3>{t('settings.tasks')}</h3>
      <SettingsSwitch
        label={t('settings.showTaskContext')}
        hint={t('settings.showTaskContextHint')}
        checked={showTaskContext}
        onToggle={() => client.request('setShowTaskContext', { show: !showTaskContext }).catch(reportFailure('setShowTaskContext'))}
      />
      <div className="settings-colors-row">
        <p className="settings-hint">{t('settings.colorsHint')}</p>
        <button type="button" className="btn" onClick={() => setColorsOpen(true)}>
          {t('settings.colors')}
        </button>
      </div>
      {colorsOpen && <ColorDialog scope={{ kind: 'global' }} onClose={() => setColorsOpen(false)} />}
    </section>
  );
}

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

      <ChoiceSection
        title={t('settings.appearance')}
        choices={kThemes.map((option) => ({ value: option, text: t(`settings.theme.${option}`) }))}
        current={theme}
        onChoose={(option) => client.request('setTheme', { theme: option }).catch(reportFailure('setTheme'))}
      />

      <AccountSection />

      <ChoiceSection
        title={t('settings.language')}
        choices={SUPPORTED_LANGUAGES.map((option) => ({ value: option.code, text: option.name, lang: option.code }))}
        current={language}
        onChoose={(code) => {
          applyLanguage(code);
          client.request('setLanguage', { language: code }).catch(reportFailure('setLanguage'));
        }}
      />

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

      <TasksSection />

      <NotificationsSection />

      <OnboardingSection onClose={onClose} />

      <DataSection onCloseSettings={onClose} />

      <UpdatesSection />

      <McpSection />

      <p className="settings-about">{t('settings.about')}</p>
    </Modal>
  );
}
