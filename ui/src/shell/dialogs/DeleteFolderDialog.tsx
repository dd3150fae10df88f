// Deleting a folder: with contents the user chooses between trashing
// everything and keeping the projects; an empty folder has one choice.
import { useEngineQuery } from '../../engine/hooks';
import type { Folder, FolderDeleteMode } from '../../engine/protocol';
import { useT } from '../../i18n';
import { Modal } from '../../common/dialogs/Modal';
import './dialogs.css';

export interface DeleteFolderDialogProps {
  folder: Folder;
  onDelete: (mode: FolderDeleteMode) => void;
  onCancel: () => void;
}

export function DeleteFolderDialog({ folder, onDelete, onCancel }: DeleteFolderDialogProps) {
  const { t, tn } = useT();
  const counts = useEngineQuery('query.folderContentCounts', { folderId: folder.id });
  const title = t('folder.deleteTitle', { name: folder.name });
  const data = counts.data;
  const parts: string[] = [];
  if (data && data.projectCount > 0) parts.push(tn('units.project', data.projectCount));
  if (data && data.subfolderCount > 0) parts.push(tn('units.subfolder', data.subfolderCount));
  const empty = data !== undefined && parts.length === 0;

  return (
    <Modal onClose={onCancel} label={title}>
      <h2>{title}</h2>
      <p className="modal-message">
        {data === undefined
          ? counts.error ?? t('common.loading')
          : empty
            ? t('folder.deleteEmpty')
            : t('folder.deleteContains', { contents: parts.join(` ${t('common.and')} `) })}
      </p>
      <div className="delete-folder-actions">
        {empty ? (
          <button type="button" className="btn btn-danger" onClick={() => onDelete('cascade')}>
            {t('folder.deleteOnly')}
          </button>
        ) : (
          <>
            <button type="button" className="btn btn-danger" disabled={!data} onClick={() => onDelete('cascade')}>
              {t('folder.deleteCascade')}
            </button>
            <button type="button" className="btn" disabled={!data} onClick={() => onDelete('detach')}>
              {t('folder.deleteDetach')}
            </button>
          </>
        )}
        <button type="button" className="btn btn-quiet" onClick={onCancel}>
          {t('common.cancel')}
        </button>
      </div>
    </Modal>
  );
}
