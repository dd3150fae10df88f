// The tasks a selection covers, for the toolbar's mass edit.
import type { Node as PMNode } from '@tiptap/pm/model';
import { taskMarkOf } from './taskSpans';

/** The distinct tasks whose spans the range touches, in document order. */
export function selectionTaskIds(doc: PMNode, from: number, to: number): string[] {
  const ids = new Set<string>();
  doc.nodesBetween(from, to, (node) => {
    if (!node.isText) return true;
    const taskId = taskMarkOf(node.marks)?.attrs.taskId as string | null | undefined;
    if (taskId) ids.add(taskId);
    return false;
  });
  return [...ids];
}
