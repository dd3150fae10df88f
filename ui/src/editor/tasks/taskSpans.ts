// Reading task spans out of a document: the marked runs, a task's range, the
// task under the selection.
import type { Mark, Node as PMNode } from '@tiptap/pm/model';
import type { EditorState } from '@tiptap/pm/state';

export const kTaskHighlight = 'taskHighlight';
/** Transaction meta that flags the load step: healing and the change handlers ignore it. */
export const kLoadMeta = 'veltraDocumentLoad';

export interface TaskSpan {
  taskId: string;
  markId: string;
  text: string;
  from: number;
  to: number;
}

export function taskMarkOf(marks: readonly Mark[]): Mark | undefined {
  return marks.find((mark) => mark.type.name === kTaskHighlight);
}

/** Every text node whose task mark has both ids, in document order. */
export function collectTaskSpans(doc: PMNode): TaskSpan[] {
  const spans: TaskSpan[] = [];
  doc.descendants((node, pos) => {
    if (!node.isText) return true;
    const mark = taskMarkOf(node.marks);
    const taskId = mark?.attrs.taskId as string | null | undefined;
    const markId = mark?.attrs.markId as string | null | undefined;
    if (taskId && markId) spans.push({ taskId, markId, text: node.text ?? '', from: pos, to: pos + node.nodeSize });
    return false;
  });
  return spans;
}

/** From the start of the first to the end of the last text node marked for `taskId`. */
export function taskRange(doc: PMNode, taskId: string): { from: number; to: number } | null {
  let from = -1;
  let to = -1;
  doc.descendants((node, pos) => {
    if (!node.isText) return true;
    if (taskMarkOf(node.marks)?.attrs.taskId === taskId) {
      if (from < 0) from = pos;
      to = pos + node.nodeSize;
    }
    return false;
  });
  return from < 0 ? null : { from, to };
}

/** Task texts: each task's spans joined in document order and trimmed. */
export function taskTexts(spans: readonly TaskSpan[]): Map<string, string> {
  const joined = new Map<string, string>();
  for (const span of spans) joined.set(span.taskId, (joined.get(span.taskId) ?? '') + span.text);
  for (const [taskId, text] of joined) joined.set(taskId, text.trim());
  return joined;
}

/**
 * The task under the caret, or the one task that every non-blank text node of
 * the selection belongs to.
 */
export function taskAtSelection(state: EditorState): { taskId: string; markId: string } | null {
  const { selection } = state;
  if (selection.empty) {
    const mark = taskMarkOf(state.storedMarks ?? selection.$from.marks());
    const taskId = mark?.attrs.taskId as string | null | undefined;
    return mark && taskId ? { taskId, markId: (mark.attrs.markId as string | null) ?? '' } : null;
  }
  let found: { taskId: string; markId: string } | null = null;
  let mixed = false;
  state.doc.nodesBetween(selection.from, selection.to, (node) => {
    if (mixed || !node.isText || !(node.text ?? '').trim()) return !mixed;
    const mark = taskMarkOf(node.marks);
    const taskId = mark?.attrs.taskId as string | null | undefined;
    if (!mark || !taskId || (found && found.taskId !== taskId)) {
      mixed = true;
      return false;
    }
    found ??= { taskId, markId: (mark.attrs.markId as string | null) ?? '' };
    return false;
  });
  return mixed ? null : found;
}
