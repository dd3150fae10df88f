// Reading task spans out of a document: the marked runs, a task's range, the
// task under the selection.
import type { Mark, Node as PMNode } from '@tiptap/pm/model';
import type { EditorState, Transaction } from '@tiptap/pm/state';
import { AddMarkStep, RemoveMarkStep, ReplaceAroundStep, ReplaceStep } from '@tiptap/pm/transform';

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

/** Whether any text node between `from` and `to`, or right beside them, carries a task mark. */
function hasTaskMarkNear(doc: PMNode, from: number, to: number): boolean {
  let found = false;
  doc.nodesBetween(Math.max(0, from - 1), Math.min(doc.content.size, to + 1), (node) => {
    if (found) return false;
    if (node.isText) found = taskMarkOf(node.marks) !== undefined;
    return !found;
  });
  return found;
}

/**
 * Whether a transaction may have added, removed or changed task-marked text:
 * false only when every step certainly left it alone. Looks at the changed
 * ranges (and one position beside them, where text nodes may merge), so a
 * keystroke costs the size of the change, not of the document.
 */
export function touchesTaskMarks(tr: Transaction): boolean {
  return tr.steps.some((step, index) => {
    const before = tr.docs[index];
    const after = index + 1 < tr.docs.length ? tr.docs[index + 1] : tr.doc;
    if (step instanceof ReplaceStep || step instanceof ReplaceAroundStep) {
      let touched = false;
      step.getMap().forEach((oldStart, oldEnd, newStart, newEnd) => {
        touched ||= hasTaskMarkNear(before, oldStart, oldEnd) || hasTaskMarkNear(after, newStart, newEnd);
      });
      return touched;
    }
    if (step instanceof AddMarkStep || step instanceof RemoveMarkStep) {
      return step.mark.type.name === kTaskHighlight || hasTaskMarkNear(before, step.from, step.to);
    }
    // Attribute and other steps are rare; they count as touching.
    return true;
  });
}

export type SpanText = Pick<TaskSpan, 'taskId' | 'markId' | 'text'>;

/**
 * The spans of the open document without their positions, carried from one
 * document to the next while changes leave task-marked text alone, and
 * collected again only after a change that touched it (or one not seen).
 */
export class SpanTracker {
  private doc: PMNode | null = null;
  private spans: SpanText[] = [];

  /** The spans of `doc`, in document order. */
  spansOf(doc: PMNode): readonly SpanText[] {
    if (doc !== this.doc) {
      this.spans = collectTaskSpans(doc).map(({ taskId, markId, text }) => ({ taskId, markId, text }));
      this.doc = doc;
    }
    return this.spans;
  }

  /** Follows applied transactions (in order); the spans stay valid if none touched task marks. */
  follow(transactions: readonly Transaction[]): void {
    let doc = this.doc;
    for (const tr of transactions) {
      if (doc === null || tr.before !== doc || touchesTaskMarks(tr)) {
        this.doc = null;
        return;
      }
      doc = tr.doc;
    }
    this.doc = doc;
  }
}

/** Task texts: each task's spans joined in document order and trimmed. */
export function taskTexts(spans: readonly Pick<TaskSpan, 'taskId' | 'text'>[]): Map<string, string> {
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
