// "Import AI chats": paste or choose a ChatGPT or Claude export, a shared
// page's source or a share link; the engine reads it and lists the chats;
// the chosen ones become projects, in a new folder or at the root.
import { useEffect, useRef, useState } from 'react';
import { useEngine } from '../../../engine/hooks';
import { isDesktopHost } from '../../../engine/token';
import { useT } from '../../../i18n';
import { Modal } from '../../../common/dialogs/Modal';
import { navigateTo, projectLink } from '../../../common/routes';
import { readText } from '../readText';
import type { ChatRead, ChatReadFailure } from './chatOps';
import './chatOps';
import './ChatImport.css';

// Longer texts are not shown in the text area (the browser would crawl).
const kShownTextLimit = 1_000_000;

type Destination = 'folder' | 'root';

export function ChatImportModal({ onClose, onImported }: { onClose: () => void; onImported: () => void }) {
  const { t } = useT();
  const client = useEngine();
  const input = useRef<HTMLInputElement>(null);
  const [text, setText] = useState('');
  // A chosen file too long to show: its text, with `text` naming the file.
  const [fileText, setFileText] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [read, setRead] = useState<ChatRead | null>(null);
  const [selected, setSelected] = useState<boolean[]>([]);
  const [destination, setDestination] = useState<Destination>('folder');
  const [progress, setProgress] = useState<{ done: number; total: number } | null>(null);

  useEffect(
    () =>
      client.subscribeProgress((event) => {
        if (event.op === 'chats.import') setProgress({ done: event.done, total: event.total });
      }),
    [client],
  );

  const showRead = (answer: ChatRead | ChatReadFailure) => {
    if ('failure' in answer) {
      setError(t(answer.failure));
      return;
    }
    setRead(answer);
    setSelected(answer.threads.map(() => true));
    setDestination('folder');
    setError(null);
  };

  const proceed = async (source: string) => {
    setBusy(true);
    setError(null);
    try {
      showRead(await client.request('chats.read', { text: source }));
    } catch (failure) {
      console.error('[chatImport] read failed', failure);
      setError(t('chatImport.parseFailed'));
    } finally {
      setBusy(false);
    }
  };

  const fileChosen = async (file: File | undefined) => {
    if (input.current) input.current.value = '';
    if (!file) return;
    try {
      const content = await readText(file);
      const large = content.length > kShownTextLimit;
      setText(large ? `${file.name} (${Math.round(file.size / 1024)} KB)` : content);
      setFileText(large ? content : null);
      await proceed(content);
    } catch (failure) {
      console.error('[chatImport] FileReader error', failure);
      setError(t('chatImport.parseFailed'));
    }
  };

  const chooseFile = async () => {
    if (isDesktopHost()) {
      try {
        setBusy(true);
        const answer = await client.request('chats.openFile', { title: t('chatImport.chooseFile') });
        setBusy(false);
        if (!('cancelled' in answer)) showRead(answer);
        return;
      } catch (failure) {
        setBusy(false);
        if (!(failure instanceof Error && /no open dialog/.test(failure.message))) {
          console.error('[chatImport] open dialog failed', failure);
          setError(t('chatImport.parseFailed'));
          return;
        }
      }
    }
    input.current?.click();
  };

  const firstSource = read?.threads[0]?.source === 'claude' ? 'Claude' : 'ChatGPT';
  const folderName = t('chatImport.folderName', { ai: firstSource });
  const chosen = selected.flatMap((on, index) => (on ? [index] : []));
  const allSelected = chosen.length === selected.length;

  const importChosen = async () => {
    if (!read) return;
    setBusy(true);
    setProgress(null);
    try {
      const { projectIds } = await client.request('chats.import', {
        readId: read.readId,
        select: chosen,
        folderName: destination === 'folder' ? folderName : null,
      });
      void client.request('showToast', { message: t('chatImport.done', { count: projectIds.length }), tone: 'info' });
      const last = projectIds[projectIds.length - 1];
      if (last) navigateTo(projectLink(last));
      onImported();
    } catch (failure) {
      console.error('[chatImport] import failed', failure);
      setError(t('chatImport.parseFailed'));
      setBusy(false);
    }
  };

  const busyLabel = progress ? `${t('chatImport.importing')} ${progress.done}/${progress.total}` : t('chatImport.importing');

  return (
    <Modal onClose={onClose} label={t('chatImport.title')} className="chat-import-card">
      <h2>{t('chatImport.title')}</h2>
      {!read ? (
        <>
          <p className="modal-message">{t('chatImport.hint')}</p>
          <textarea
            className="text-input chat-import-text"
            rows={8}
            value={text}
            placeholder={t('chatImport.placeholder')}
            aria-label={t('chatImport.title')}
            onChange={(event) => {
              setText(event.target.value);
              setFileText(null);
              setError(null);
            }}
          />
          {error && (
            <p className="chat-import-error" role="alert">
              {error}
            </p>
          )}
          <input
            ref={input}
            type="file"
            accept=".json,application/json,.html,text/html"
            data-testid="chat-file-input"
            style={{ display: 'none' }}
            onChange={(event) => void fileChosen(event.target.files?.[0])}
          />
          <div className="modal-actions">
            <button type="button" className="btn" disabled={busy} onClick={() => void chooseFile()}>
              {t('chatImport.chooseFile')}
            </button>
            <span style={{ flex: 1 }} />
            <button type="button" className="btn" onClick={onClose}>
              {t('common.cancel')}
            </button>
            <button
              type="button"
              className="btn btn-primary"
              disabled={busy || text.trim().length === 0}
              onClick={() => void proceed(fileText ?? text)}
            >
              {busy ? t('chatImport.importing') : t('chatImport.next')}
            </button>
          </div>
        </>
      ) : (
        <>
          <p className="modal-message">{t('chatImport.configureHint', { count: read.threads.length })}</p>
          <p className="chat-import-label">{t('chatImport.destination')}</p>
          <label className="chat-import-choice">
            <input type="radio" checked={destination === 'folder'} onChange={() => setDestination('folder')} />
            {t('chatImport.intoFolder', { folder: folderName })}
          </label>
          <label className="chat-import-choice">
            <input type="radio" checked={destination === 'root'} onChange={() => setDestination('root')} />
            {t('chatImport.intoRoot')}
          </label>
          <div className="chat-import-list-head">
            <p className="chat-import-label">{t('chatImport.chatsLabel')}</p>
            <button
              type="button"
              className="btn"
              onClick={() => setSelected(selected.map(() => !allSelected))}
            >
              {allSelected ? t('chatImport.deselectAll') : t('chatImport.selectAll')}
            </button>
          </div>
          <div className="chat-import-list">
            {read.threads.map((thread, index) => (
              <label key={index} className="chat-import-row">
                <input
                  type="checkbox"
                  checked={selected[index] ?? false}
                  onChange={() => setSelected(selected.map((on, at) => (at === index ? !on : on)))}
                />
                <span className="chat-import-title">{thread.title || t('chatImport.untitledChat')}</span>
                <span className="chat-import-count" title={t('chatImport.msgCount', { count: thread.messages })}>
                  {thread.messages}
                </span>
              </label>
            ))}
          </div>
          {error && (
            <p className="chat-import-error" role="alert">
              {error}
            </p>
          )}
          {busy && progress && <progress className="chat-import-progress" max={progress.total} value={progress.done} />}
          <div className="modal-actions">
            <button
              type="button"
              className="btn"
              disabled={busy}
              onClick={() => {
                setRead(null);
                setError(null);
              }}
            >
              {t('chatImport.back')}
            </button>
            <button
              type="button"
              className="btn btn-primary"
              disabled={busy || chosen.length === 0}
              onClick={() => void importChosen()}
            >
              {busy ? busyLabel : t('chatImport.importN', { count: chosen.length })}
            </button>
          </div>
        </>
      )}
    </Modal>
  );
}
