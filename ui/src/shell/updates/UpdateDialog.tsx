// "Update available": the offered version, its notes, the download's
// progress and the restart once it is installed.
import { useT } from '../../i18n';
import { Modal } from '../../common/dialogs/Modal';
import { useUpdateState } from './UpdateProvider';
import type { UpdateStore } from './updateStore';
import './UpdateDialog.css';

export function UpdateDialog({ store }: { store: UpdateStore }) {
  const { t } = useT();
  const { info, open, progress, failed, done } = useUpdateState(store);
  if (!open || !info) return null;
  const downloading = progress !== null && !done;
  // Escape and the backdrop act as "Later", except during the download.
  const close = () => {
    if (!downloading) store.dismiss();
  };

  return (
    <Modal onClose={close} label={t('updater.title')} className="update-dialog">
      <h2>{t('updater.title')}</h2>
      <p className="update-versions">
        {t('updater.available', { version: info.version })}
        {' · '}
        <span className="update-muted">{t('updater.currentVersion', { version: info.currentVersion })}</span>
      </p>
      {info.notes && (
        <>
          <div className="update-notes-label">{t('updater.notesLabel')}</div>
          <div className="update-notes">{info.notes}</div>
        </>
      )}
      {failed && (
        <p className="update-failed" role="alert">
          {t('updater.failed')}
        </p>
      )}
      {downloading && (
        <div className="update-progress">
          <div className="update-bar" role="progressbar" aria-valuemin={0} aria-valuemax={100} aria-valuenow={progress}>
            <div className="update-bar-fill" style={{ width: `${progress}%` }} />
          </div>
          <span>{t('updater.downloading', { pct: progress })}</span>
        </div>
      )}
      {done && <p className="update-done">{t('updater.restartToApply')}</p>}
      {!downloading && (
        <div className="update-buttons">
          {done && (
            <button type="button" className="btn btn-primary" onClick={() => void store.relaunch()}>
              {t('updater.restartNow')}
            </button>
          )}
          {!done && (
            <>
              <button type="button" className="btn" onClick={() => store.dismiss()}>
                {t('updater.later')}
              </button>
              <button type="button" className="btn btn-primary" onClick={() => void store.install()}>
                {t('updater.updateNow')}
              </button>
            </>
          )}
        </div>
      )}
    </Modal>
  );
}
