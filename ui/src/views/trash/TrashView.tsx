// The trash: deleted projects and folders nested as they were, with restore,
// permanent deletion and emptying, each permanent step confirmed. The engine
// orders the rows and words their lines and confirmations.
import { useState } from 'react';
import { useEngine, useEngineQuery } from '../../engine/hooks';
import { useT } from '../../i18n';
import { ConfirmModal } from '../../common/dialogs/ConfirmModal';
import { Icon } from '../../common/Icon';
import { reportFailure } from '../../common/reportFailure';
import type { TrashRow } from '../viewOps';
import '../views.css';

type Pending = { kind: 'empty' } | { kind: 'item'; row: TrashRow };

const kIndent = 24;

export function TrashView() {
  const client = useEngine();
  const { t } = useT();
  const { data } = useEngineQuery('query.trash', {});
  const [pending, setPending] = useState<Pending | null>(null);
  const rows = data?.rows ?? [];

  const restore = (row: TrashRow) => {
    const request =
      row.kind === 'project' ? client.request('restoreProject', { projectId: row.id }) : client.request('restoreFolder', { folderId: row.id });
    request.catch(reportFailure(row.kind === 'project' ? 'restoreProject' : 'restoreFolder'));
  };
  const confirm = () => {
    if (!pending) return;
    setPending(null);
    if (pending.kind === 'empty') {
      client.request('emptyTrash', {}).catch(reportFailure('emptyTrash'));
    } else if (pending.row.kind === 'project') {
      client.request('permanentlyDeleteProject', { projectId: pending.row.id }).catch(reportFailure('permanentlyDeleteProject'));
    } else {
      client.request('permanentlyDeleteFolder', { folderId: pending.row.id }).catch(reportFailure('permanentlyDeleteFolder'));
    }
  };

  return (
    <div className="view-page trash-view">
      <div className="view-head">
        <h1 className="view-title">
          <Icon name="trash" size={20} />
          {t('trash.title')}
        </h1>
        {rows.length > 0 && (
          <button type="button" className="btn btn-danger" onClick={() => setPending({ kind: 'empty' })}>
            {t('trash.emptyTrash')}
          </button>
        )}
      </div>
      <p className="view-muted trash-description">{t('trash.description')}</p>
      {data && rows.length === 0 && <div className="view-empty">{t('trash.empty')}</div>}
      <div className="trash-list">
        {rows.map((row) => (
          <div key={`${row.kind}/${row.id}`} className="trash-row" data-kind={row.kind} data-id={row.id} style={{ paddingLeft: 12 + row.depth * kIndent }}>
            <Icon name={row.kind === 'project' ? 'document' : 'folder'} size={16} />
            <div className="trash-row-text">
              <span className="trash-row-name">{row.name}</span>
              <span className="view-muted trash-row-meta">{row.meta}</span>
            </div>
            <button type="button" className="btn" onClick={() => restore(row)}>
              {t('trash.restore')}
            </button>
            <button type="button" className="trash-delete" title={t('trash.deletePermanently')} aria-label={t('trash.deletePermanently')} onClick={() => setPending({ kind: 'item', row })}>
              <Icon name="trash" size={15} />
            </button>
          </div>
        ))}
      </div>
      {pending && data && (
        <ConfirmModal
          title={pending.kind === 'empty' ? data.emptyConfirmTitle : pending.row.confirmTitle}
          message={pending.kind === 'empty' ? data.emptyConfirmMessage : pending.row.confirmMessage}
          confirmLabel={t('trash.deletePermanently')}
          onConfirm={confirm}
          onCancel={() => setPending(null)}
        />
      )}
    </div>
  );
}
