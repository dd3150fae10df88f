// Channel types of the backup operations.

/** What a backup held: counts of what it replaced the workspace with. */
export interface BackupSummary {
  projects: number;
  folders: number;
  tasks: number;
  pictures: number;
}

declare module '../../engine/protocol' {
  interface OpTable {
    'backup.export': { args: Record<string, never>; result: { fileName: string; text: string } };
    /** Replaces the whole workspace; fails, changing nothing, when the text is not an acceptable backup. */
    'backup.import': { args: { text: string }; result: BackupSummary };
    /** Desktop window only: the native save dialog; fails where there is none. */
    'backup.saveFile': { args: { title?: string }; result: { saved: boolean } };
    /** Desktop window only: the native open dialog; the chosen file's text. */
    'backup.openFile': { args: { title?: string }; result: { text: string } | { cancelled: true } };
  }
}
