// The dialogs the shell owns (names, folders, settings, colours), opened from
// any feature through this context; the shell provides it (ShellDialogsProvider).
import { createContext, useContext } from 'react';
import type { Folder, Project } from '../../engine/protocol';

export interface ShellDialogs {
  newProject(folder?: Folder): void;
  newFolder(parent?: Folder): void;
  renameProject(project: Project): void;
  renameFolder(folder: Folder): void;
  deleteFolder(folder: Folder): void;
  settings(): void;
  projectColors(projectId: string): void;
}

export const ShellDialogsContext = createContext<ShellDialogs | null>(null);

export function useShellDialogs(): ShellDialogs {
  const dialogs = useContext(ShellDialogsContext);
  if (!dialogs) throw new Error('useShellDialogs outside ShellDialogsProvider');
  return dialogs;
}
