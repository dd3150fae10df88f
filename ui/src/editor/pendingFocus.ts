// Focus asked for a document that is not shown yet (a project just created
// with the dialog): the editor of that project takes it once its document is
// loaded.

let pendingProjectId: string | null = null;

export function requestEditorFocus(projectId: string): void {
  pendingProjectId = projectId;
}

/** True once for the project the focus was asked for. */
export function takeEditorFocus(projectId: string): boolean {
  if (pendingProjectId !== projectId) return false;
  pendingProjectId = null;
  return true;
}
