// The document side of the task panel's actions on the open editor: reveal a
// task, the tasks' document order, drop a task's mark, take a task's text out,
// rewrite a task's text. The changes are built as transactions of a state and
// dispatched by the editor wrappers below.
import type { Editor } from '@tiptap/core';
import type { Mark, Node as PMNode } from '@tiptap/pm/model';
import { TextSelection, type EditorState, type Transaction } from '@tiptap/pm/state';
import { showBlockAt } from '../viewport/viewportWindow';
import { collectTaskSpans, kTaskHighlight, taskMarkOf, taskRange } from './taskSpans';

const kRevealMs = 1200;

interface MarkedNode {
  from: number;
  to: number;
  mark: Mark;
  node: PMNode;
}

function markedNodes(doc: PMNode, taskId: string): MarkedNode[] {
  const found: MarkedNode[] = [];
  doc.descendants((node, pos) => {
    if (!node.isText) return true;
    const mark = taskMarkOf(node.marks);
    if (mark && mark.attrs.taskId === taskId) found.push({ from: pos, to: pos + node.nodeSize, mark, node });
    return false;
  });
  return found;
}

/** Task ids in the order of their first span. */
export function documentTaskIds(doc: PMNode): string[] {
  return [...new Set(collectTaskSpans(doc).map((span) => span.taskId))];
}

/** Unmarks every span of the task and puts the caret at its start; null when it has none. */
export function unmarkTask(state: EditorState, taskId: string): Transaction | null {
  const nodes = markedNodes(state.doc, taskId);
  if (nodes.length === 0) return null;
  const tr = state.tr;
  for (const node of nodes) tr.removeMark(node.from, node.to, node.mark);
  return tr.setSelection(TextSelection.create(tr.doc, nodes[0]!.from));
}

/** The task's marked text nodes as JSON, and the deletion of its range outside the undo history. */
export function takeTask(state: EditorState, taskId: string): { nodes: unknown[]; tr: Transaction | null } {
  const nodes = markedNodes(state.doc, taskId).map((marked) => marked.node.toJSON() as unknown);
  const range = taskRange(state.doc, taskId);
  return { nodes, tr: range ? state.tr.delete(range.from, range.to).setMeta('addToHistory', false) : null };
}

/** Replaces the task's range by one text node of the trimmed text carrying only the task's mark. */
export function rewriteTask(state: EditorState, taskId: string, markId: string, text: string): Transaction | null {
  const trimmed = text.trim();
  const range = taskRange(state.doc, taskId);
  if (!trimmed || !range) return null;
  const { schema } = state;
  const mark = schema.marks[kTaskHighlight]!.create({ taskId, markId });
  return state.tr.replaceWith(range.from, range.to, schema.text(trimmed, [mark]));
}

function dispatched(editor: Editor, tr: Transaction | null): boolean {
  if (tr) editor.view.dispatch(tr);
  return tr !== null;
}

export const removeTaskMark = (editor: Editor, taskId: string): boolean => dispatched(editor, unmarkTask(editor.state, taskId));

export const replaceTaskText = (editor: Editor, taskId: string, markId: string, text: string): boolean =>
  dispatched(editor, rewriteTask(editor.state, taskId, markId, text));

export function takeTaskNodes(editor: Editor, taskId: string): unknown[] {
  const { nodes, tr } = takeTask(editor.state, taskId);
  dispatched(editor, tr);
  return nodes;
}

/** Caret after the task's last span, its marks lit for a moment, the first one scrolled to the middle. */
export function revealTask(editor: Editor, taskId: string): boolean {
  const nodes = markedNodes(editor.state.doc, taskId);
  const last = nodes.at(-1);
  if (!last) return false;
  editor.view.dispatch(editor.state.tr.setSelection(TextSelection.create(editor.state.doc, last.to)));
  showBlockAt(editor.view, nodes[0]!.from);
  const marks = [...editor.view.dom.querySelectorAll(`mark[data-task-id="${CSS.escape(taskId)}"]`)];
  for (const element of marks) element.classList.add('hovered');
  marks[0]?.scrollIntoView({ behavior: 'smooth', block: 'center' });
  setTimeout(() => {
    for (const element of marks) element.classList.remove('hovered');
  }, kRevealMs);
  return true;
}
