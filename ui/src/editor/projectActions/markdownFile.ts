// Markdown export and import of the open text project. The engine builds the
// file and converts imports; the page picks the file and delivers the export:
// through the desktop window's native dialogs, else a file input and a
// download.
import type { Editor } from '@tiptap/core';
import type { EngineClient } from '../../engine/client';
import { isDesktopHost } from '../../engine/token';
import { t } from '../../i18n';
import type { MarkdownInsertion } from './markdownOps';
import { downloadBlob } from '../../common/download';

export const kMarkdownAccept = '.md,.markdown,text/markdown';

/** Offers the text as a file download under the given name. */
export function downloadText(fileName: string, text: string, type: string): void {
  downloadBlob(fileName, new Blob([text], { type }));
}

/**
 * Saves the project as Markdown: the native save dialog in the desktop window
 * (a cancelled dialog ends the export), a download otherwise or when the
 * dialog fails. `flush` sends a pending save first so the file is current.
 */
export async function exportProjectMarkdown(client: EngineClient, projectId: string, flush: () => void): Promise<void> {
  try {
    flush();
    if (isDesktopHost()) {
      try {
        await client.request('markdown.saveFile', { projectId, title: t('projectActions.exportMarkdown') });
        return;
      } catch (error) {
        console.warn('[editor] save dialog failed, downloading instead', error);
      }
    }
    const { fileName, text } = await client.request('markdown.export', { projectId });
    downloadText(fileName, text, 'text/markdown;charset=utf-8');
  } catch (error) {
    console.error('Markdown export failed', error);
  }
}

/** The file's bytes as base64 (what follows the comma of its data URL). */
export function fileBase64(file: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => {
      const url = String(reader.result);
      resolve(url.slice(url.indexOf(',') + 1));
    };
    reader.onerror = () => reject(reader.error ?? new Error('the file could not be read'));
    reader.readAsDataURL(file);
  });
}

/** Inserts converted Markdown at the start of the selection and tells the user how many blocks came in. */
export function insertMarkdown(editor: Editor, client: EngineClient, insertion: MarkdownInsertion): void {
  if (insertion.content.length > 0) {
    const at = editor.state.selection.from;
    const inserted = editor.chain().focus().insertContentAt(at, insertion.content).run();
    if (!inserted) throw new Error('the converted blocks could not be inserted');
  }
  void client.request('showToast', {
    message: t('projectActions.importDone', { count: insertion.blocks }),
    tone: 'info',
  });
}

export function reportImportFailure(client: EngineClient, error: unknown): void {
  console.error('Markdown import failed', error);
  void client.request('showToast', { message: t('projectActions.importFailed'), tone: 'error' });
}

/** Imports a file the user picked in the page's file input. */
export async function importMarkdownFile(editor: Editor, client: EngineClient, file: File): Promise<void> {
  try {
    const insertion = await client.request('markdown.import', { data: await fileBase64(file) });
    insertMarkdown(editor, client, insertion);
  } catch (error) {
    reportImportFailure(client, error);
  }
}

/**
 * Desktop window: the native open dialog picks and reads the file. Returns
 * false when the window has no dialog, so the caller opens the file input.
 */
export async function importMarkdownThroughDialog(editor: Editor, client: EngineClient): Promise<boolean> {
  if (!isDesktopHost()) return false;
  let answer: MarkdownInsertion | { cancelled: true };
  try {
    answer = await client.request('markdown.openFile', { title: t('projectActions.importMarkdown') });
  } catch (error) {
    if (error instanceof Error && /no open dialog/.test(error.message)) return false;
    reportImportFailure(client, error);
    return true;
  }
  if ('cancelled' in answer) return true;
  try {
    insertMarkdown(editor, client, answer);
  } catch (error) {
    reportImportFailure(client, error);
  }
  return true;
}
