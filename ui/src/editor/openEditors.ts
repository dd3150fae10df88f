// The editor open for each project, so views beside it (the task panel) can
// reach the document: reveal a task, read the task order, change spans.
import type { Editor } from '@tiptap/core';

const open = new Map<string, Editor>();

/** Registers the project's editor; the returned function unregisters it. */
export function registerOpenEditor(projectId: string, editor: Editor): () => void {
  open.set(projectId, editor);
  return () => {
    if (open.get(projectId) === editor) open.delete(projectId);
  };
}

export function openEditor(projectId: string): Editor | null {
  const editor = open.get(projectId);
  return editor && !editor.isDestroyed ? editor : null;
}
