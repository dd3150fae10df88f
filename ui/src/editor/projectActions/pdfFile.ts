// PDF export of the open text project. The engine lays out and writes the
// file; the page delivers it: through the desktop window's native save dialog,
// else as a download.
import type { EngineClient } from '../../engine/client';
import { isDesktopHost } from '../../engine/token';
import { t } from '../../i18n';
import { base64Blob, downloadBlob } from '../../common/download';

declare module '../../engine/protocol' {
  interface OpTable {
    /** The project's PDF: `data` holds the file's bytes in base64. */
    'pdf.export': { args: { projectId: string }; result: { fileName: string; data: string } };
    /** Desktop window only: the native save dialog, then the engine writes the file; fails where there is none. */
    'pdf.saveFile': { args: { projectId: string; title?: string }; result: { saved: boolean } };
  }
}

/**
 * Saves the project as PDF: the native save dialog in the desktop window (a
 * cancelled dialog ends the export), a download otherwise or when the dialog
 * fails. A failure is logged and told in a toast. `flush` sends a
 * pending save first so the file is current.
 */
export async function exportProjectPdf(client: EngineClient, projectId: string, flush: () => void): Promise<void> {
  try {
    flush();
    if (isDesktopHost()) {
      try {
        await client.request('pdf.saveFile', { projectId, title: t('projectActions.exportPdf') });
        return;
      } catch (error) {
        console.warn('[editor] save dialog failed, downloading instead', error);
      }
    }
    const { fileName, data } = await client.request('pdf.export', { projectId });
    downloadBlob(fileName, base64Blob(data, 'application/pdf'));
  } catch (error) {
    console.error('PDF export failed', error);
    void client.request('showToast', { message: t('settings.exportFailed'), tone: 'error' });
  }
}
