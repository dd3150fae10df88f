// The dialogs the shell opens on request from anywhere: new and rename
// dialogs for projects and folders, the folder delete dialog, settings and a
// project's colours.
import { useCallback, useMemo, useState, type ReactNode } from 'react';
import type { EngineClient } from '../../engine/client';
import { useEngine } from '../../engine/hooks';
import type { Folder, Project } from '../../engine/protocol';
import { t } from '../../i18n';
import { requestEditorFocus } from '../../editor/pendingFocus';
import { navigateTo, projectLink } from '../../common/routes';
import { ColorDialog } from '../settings/ColorDialog';
import { SettingsDialog } from '../settings/SettingsDialog';
import { DeleteFolderDialog } from './DeleteFolderDialog';
import { NameDialog } from './NameDialog';
import { reportFailure } from '../../common/reportFailure';
import { ShellDialogsContext, type ShellDialogs } from '../../common/dialogs/shellDialogs';

type Request =
  | { kind: 'newProject'; folder?: Folder }
  | { kind: 'newFolder'; parent?: Folder }
  | { kind: 'renameProject'; project: Project }
  | { kind: 'renameFolder'; folder: Folder }
  | { kind: 'deleteFolder'; folder: Folder }
  | { kind: 'settings' }
  | { kind: 'projectColors'; projectId: string };

async function createProject(client: EngineClient, name: string, kind: 'text' | 'canvas', folder: Folder | undefined) {
  const id = await client.request('addProject', { name, kind });
  await client.whenState((state) => state.projects.some((project) => project.id === id));
  if (!folder) {
    requestEditorFocus(id);
    navigateTo(projectLink(id));
    return;
  }
  await client.request('moveProjectToFolder', { projectId: id, folderId: folder.id });
  const current = client.state.folders.find((candidate) => candidate.id === folder.id);
  if (current && !current.isOpen) await client.request('toggleFolder', { folderId: folder.id });
}

export function ShellDialogsProvider({ children }: { children: ReactNode }) {
  const client = useEngine();
  const [request, setRequest] = useState<Request | null>(null);
  const close = useCallback(() => setRequest(null), []);

  const dialogs = useMemo<ShellDialogs>(
    () => ({
      newProject: (folder) => setRequest({ kind: 'newProject', folder }),
      newFolder: (parent) => setRequest({ kind: 'newFolder', parent }),
      renameProject: (project) => setRequest({ kind: 'renameProject', project }),
      renameFolder: (folder) => setRequest({ kind: 'renameFolder', folder }),
      deleteFolder: (folder) => setRequest({ kind: 'deleteFolder', folder }),
      settings: () => setRequest({ kind: 'settings' }),
      projectColors: (projectId) => setRequest({ kind: 'projectColors', projectId }),
    }),
    [],
  );

  let dialog: ReactNode = null;
  switch (request?.kind) {
    case 'newProject':
      dialog = (
        <NameDialog
          title={t('project.new')}
          label={t('project.nameLabel')}
          placeholder={t('project.namePlaceholder')}
          withKind
          onCancel={close}
          onConfirm={(name, kind) => {
            close();
            createProject(client, name, kind, request.folder).catch(reportFailure('addProject'));
          }}
        />
      );
      break;
    case 'renameProject':
      dialog = (
        <NameDialog
          title={t('project.rename')}
          label={t('project.nameLabel')}
          placeholder={t('project.namePlaceholder')}
          initialName={request.project.name}
          onCancel={close}
          onConfirm={(name) => {
            close();
            client.request('renameProject', { projectId: request.project.id, name }).catch(reportFailure('renameProject'));
          }}
        />
      );
      break;
    case 'newFolder':
      dialog = (
        <NameDialog
          title={request.parent ? t('folder.newIn', { name: request.parent.name }) : t('folder.new')}
          label={t('folder.nameLabel')}
          placeholder={t('folder.namePlaceholder')}
          onCancel={close}
          onConfirm={(name) => {
            close();
            client.request('addFolder', { name, parentId: request.parent?.id ?? null }).catch(reportFailure('addFolder'));
          }}
        />
      );
      break;
    case 'renameFolder':
      dialog = (
        <NameDialog
          title={t('folder.rename')}
          label={t('folder.nameLabel')}
          placeholder={t('folder.namePlaceholder')}
          initialName={request.folder.name}
          onCancel={close}
          onConfirm={(name) => {
            close();
            client.request('renameFolder', { folderId: request.folder.id, name }).catch(reportFailure('renameFolder'));
          }}
        />
      );
      break;
    case 'deleteFolder':
      dialog = (
        <DeleteFolderDialog
          folder={request.folder}
          onCancel={close}
          onDelete={(mode) => {
            close();
            client.request('deleteFolder', { folderId: request.folder.id, mode }).catch(reportFailure('deleteFolder'));
          }}
        />
      );
      break;
    case 'settings':
      dialog = <SettingsDialog onClose={close} />;
      break;
    case 'projectColors':
      dialog = <ColorDialog scope={{ kind: 'project', projectId: request.projectId }} onClose={close} />;
      break;
  }

  return (
    <ShellDialogsContext.Provider value={dialogs}>
      {children}
      {dialog}
    </ShellDialogsContext.Provider>
  );
}
