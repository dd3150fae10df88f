// What can be dropped or pasted onto the board: drag references of tasks and
// projects, and picture files stored in the image store.
import { fileDataUrl } from '../editor/images/storeImage';
import type { EngineClient } from '../engine/client';

export type DragRef = { kind: 'task'; id: string; projectId: string } | { kind: 'project'; id: string };

/** The drag reference in `text`, or null for anything else (ids must be strings). */
export function readRef(text: string): DragRef | null {
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return null;
  }
  if (typeof value !== 'object' || value === null) return null;
  const ref = value as Record<string, unknown>;
  if (ref.kind === 'task' && typeof ref.id === 'string' && typeof ref.projectId === 'string') return { kind: 'task', id: ref.id, projectId: ref.projectId };
  if (ref.kind === 'project' && typeof ref.id === 'string') return { kind: 'project', id: ref.id };
  return null;
}

/** Stores a picture file and answers its image reference; null for a file that is not a picture. */
export async function readImageFile(client: Pick<EngineClient, 'request'>, file: File): Promise<string | null> {
  if (!file.type.startsWith('image/')) return null;
  const saved = await client.request('image.save', { dataUrl: await fileDataUrl(file) });
  return saved.src;
}
