// The page's side of storing a picture: read the file as a data URL and hand
// it to the engine, which checks it and keeps it by content hash.
import type { EngineClient } from '../../engine/client';
import { t } from '../../i18n';
import type { ImageHost } from './editorImage';

declare module '../../engine/protocol' {
  interface OpTable {
    'image.save': { args: { dataUrl: string }; result: { hash: string; src: string } };
  }
}

export function fileDataUrl(file: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(String(reader.result));
    reader.onerror = () => reject(reader.error ?? new Error('the file could not be read'));
    reader.readAsDataURL(file);
  });
}

export function engineImageHost(client: EngineClient): ImageHost {
  return {
    storeImage: async (file) => (await client.request('image.save', { dataUrl: await fileDataUrl(file) })).src,
    reportFailure: (error) => {
      console.error('[editor] image insert failed', error);
      void client.request('showToast', { message: t('editor.imageInsertFailed'), tone: 'error' });
    },
  };
}
