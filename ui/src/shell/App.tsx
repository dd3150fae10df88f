// The root view: loads the workspace, follows its theme and language, and
// shows "Loading…", the load-error screen or the frame.
import { useEffect, useState } from 'react';
import { useConnectionStatus, useEngine, useWorkspace, useWorkspaceVersion } from '../engine/hooks';
import type { Theme } from '../engine/protocol';
import { applyLanguage, useT } from '../i18n';
import { CommandPaletteProvider } from '../search/CommandPalette';
import { ShellDialogsProvider } from './dialogs/ShellDialogs';
import { useLongPressContextMenu } from './frame/useLongPressContextMenu';
import { Frame } from './Frame';
import { TourProvider } from './onboarding/TourProvider';
import { reportFailure } from '../common/reportFailure';
import { isDesktopHost } from '../engine/token';
import { useReminderNotifications } from './reminders/reminderNotifications';
import { useSyncTriggers } from './settings/useSyncTriggers';
import { UpdateProvider } from './updates/UpdateProvider';

function schemeOf(theme: Theme, prefersDark: boolean): 'dark' | 'light' {
  if (theme === 'system') return prefersDark ? 'dark' : 'light';
  return theme;
}

function useThemeFollower(theme: Theme, hydrated: boolean): void {
  useEffect(() => {
    if (!hydrated) return;
    try {
      localStorage.setItem('veltra:theme', theme);
    } catch {
      // The mirror only speeds up the next start.
    }
    const media = window.matchMedia?.('(prefers-color-scheme: dark)');
    const apply = () => {
      const scheme = schemeOf(theme, media?.matches ?? false);
      const root = document.documentElement;
      root.classList.toggle('dark', scheme === 'dark');
      root.classList.toggle('light', scheme === 'light');
    };
    apply();
    media?.addEventListener('change', apply);
    return () => media?.removeEventListener('change', apply);
  }, [theme, hydrated]);
}

function LoadError() {
  const { t } = useT();
  const client = useEngine();
  return (
    <div className="center-screen" role="alert">
      <h1>{t('hydration.cantLoad')}</h1>
      <p>{t('hydration.cantLoadBody')}</p>
      <button type="button" className="btn btn-primary" onClick={() => client.request('hydrate', {}).catch(reportFailure('hydrate'))}>
        {t('common.retry')}
      </button>
    </div>
  );
}

export function App() {
  const { t } = useT();
  const client = useEngine();
  const status = useConnectionStatus();
  const received = useWorkspaceVersion() >= 0;
  const hydrated = useWorkspace((state) => state.hydrated);
  const hydrationError = useWorkspace((state) => state.hydrationError);
  const theme = useWorkspace((state) => state.settings.theme);
  const language = useWorkspace((state) => state.settings.language);
  useLongPressContextMenu();
  useThemeFollower(theme, hydrated);
  useReminderNotifications();
  useSyncTriggers();

  // Each new connection asks for the load once its first state has arrived;
  // the engine joins a load in flight and ignores one after success.
  useEffect(() => {
    if (status === 'open' && received && !client.state.hydrated && !client.state.hydrationError) {
      client.request('hydrate', {}).catch(reportFailure('hydrate'));
    }
  }, [client, status, received]);

  // Outside the desktop window the browser's preferred languages are the
  // platform's: the engine hears them once before anything is drawn.
  const [languageSettled, setLanguageSettled] = useState(isDesktopHost);
  useEffect(() => {
    if (languageSettled || status !== 'open') return;
    const preferred = [navigator.language, ...(navigator.languages ?? [])].filter((tag): tag is string => Boolean(tag));
    client
      .request('adoptBrowserLanguages', { languages: preferred })
      .catch(reportFailure('adoptBrowserLanguages'))
      .finally(() => setLanguageSettled(true));
  }, [client, status, languageSettled]);

  useEffect(() => {
    if (hydrated && language) applyLanguage(language);
  }, [hydrated, language]);

  if (hydrationError) return <LoadError />;
  if (!hydrated || !languageSettled) return <div className="center-screen">{t('common.loading')}</div>;
  return (
    <TourProvider>
      <UpdateProvider>
        <ShellDialogsProvider>
          <CommandPaletteProvider>
            <Frame />
          </CommandPaletteProvider>
        </ShellDialogsProvider>
      </UpdateProvider>
    </TourProvider>
  );
}
