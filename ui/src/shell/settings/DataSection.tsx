// The Data section of the settings: export the whole workspace to a backup
// file and replace it from one. The engine builds and reads the backup; the
// page picks and delivers the file (the desktop window's native dialogs, else
// a file input and a download) and asks before replacing anything.
import { useRef, useState } from 'react';
import { downloadText } from '../../editor/projectActions/markdownFile';
import { useEngine } from '../../engine/hooks';
import { isDesktopHost } from '../../engine/token';
import { useT } from '../../i18n';
import { ConfirmModal } from '../../common/dialogs/ConfirmModal';
import { Icon } from '../../common/Icon';
import './backupOps';
import { ChatImportHelpModal } from './chats/ChatImportHelpModal';
import { ChatImportModal } from './chats/ChatImportModal';
import { readText } from './readText';

export function DataSection({ onCloseSettings }: { onCloseSettings: () => void }) {
  const { t } = useT();
  const client = useEngine();
  const input = useRef<HTMLInputElement>(null);
  const [pending, setPending] = useState<string | null>(null);
  const [chatDialog, setChatDialog] = useState<'import' | 'help' | null>(null);

  const exportBackup = async () => {
    try {
      if (isDesktopHost()) {
        try {
          await client.request('backup.saveFile', { title: t('settings.exportBackup') });
          return;
        } catch (error) {
          console.warn('[settings] save dialog failed, downloading instead', error);
        }
      }
      const { fileName, text } = await client.request('backup.export', {});
      downloadText(fileName, text, 'application/json');
    } catch (error) {
      console.error('[settings] export failed', error);
      window.alert(t('settings.exportFailed'));
    }
  };

  const chosen = (text: string) => {
    if (text.length === 0) {
      window.alert(t('settings.importFailedEmpty'));
      return;
    }
    setPending(text);
  };

  const chooseFile = async () => {
    if (isDesktopHost()) {
      try {
        const answer = await client.request('backup.openFile', { title: t('settings.importBackup') });
        if (!('cancelled' in answer)) chosen(answer.text);
        return;
      } catch (error) {
        if (!(error instanceof Error && /no open dialog/.test(error.message))) {
          console.error('[settings] FileReader error', error);
          window.alert(t('settings.importFailedRead'));
          return;
        }
      }
    }
    input.current?.click();
  };

  const fileChosen = async (file: File | undefined) => {
    // Reset so that choosing the same file again is a change too.
    if (input.current) input.current.value = '';
    if (!file) return;
    let text: string;
    try {
      text = await readText(file);
    } catch (error) {
      console.error('[settings] FileReader error', error);
      window.alert(t('settings.importFailedRead'));
      return;
    }
    chosen(text);
  };

  const replace = async () => {
    const text = pending;
    setPending(null);
    if (text === null) return;
    try {
      await client.request('backup.import', { text });
    } catch (error) {
      console.error('[settings] import failed', error);
      window.alert(t('settings.importFailedInvalid'));
      return;
    }
    // The page starts afresh over the new workspace, away from an address
    // that may name a project it no longer has.
    window.history.replaceState(null, '', window.location.pathname + window.location.search);
    window.location.reload();
  };

  return (
    <section className="settings-section" aria-label={t('settings.data')}>
      <h3>{t('settings.data')}</h3>
      <p className="settings-hint">{t('settings.dataHint')}</p>
      <div className="settings-buttons">
        <button type="button" className="btn" onClick={() => void exportBackup()}>
          {t('settings.exportBackup')}
        </button>
        <button type="button" className="btn" onClick={() => void chooseFile()}>
          {t('settings.importBackup')}
        </button>
      </div>
      <p className="settings-hint chat-import-hint">
        {t('chatImport.settingsHint')}
        <button
          type="button"
          className="icon-button settings-help-button"
          aria-label={t('chatImport.helpTip')}
          title={t('chatImport.helpTip')}
          onClick={() => setChatDialog('help')}
        >
          <Icon name="help" />
        </button>
      </p>
      <div className="settings-buttons">
        <button type="button" className="btn" onClick={() => setChatDialog('import')}>
          {t('chatImport.fromAI')}
        </button>
      </div>
      {chatDialog === 'import' && (
        <ChatImportModal
          onClose={() => setChatDialog(null)}
          onImported={() => {
            setChatDialog(null);
            onCloseSettings();
          }}
        />
      )}
      {chatDialog === 'help' && <ChatImportHelpModal onClose={() => setChatDialog(null)} />}
      <input
        ref={input}
        type="file"
        accept="application/json,.json"
        data-testid="backup-file-input"
        style={{ display: 'none' }}
        onChange={(event) => void fileChosen(event.target.files?.[0])}
      />
      {pending !== null && (
        <ConfirmModal
          title={t('settings.replaceTitle')}
          message={t('settings.replaceMsg')}
          confirmLabel={t('settings.replaceConfirm')}
          onConfirm={() => void replace()}
          onCancel={() => setPending(null)}
        />
      )}
    </section>
  );
}
