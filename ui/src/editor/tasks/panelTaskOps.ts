// The document side of the task panel's actions on the open editor: reveal a
// task, the tasks' document order, drop a task's mark, take a task's text out,
// rewrite a task's text.
import type { Editor } from '@tiptap/core';
import type { Mark } from '@tiptap/pm/model';
import { TextSelection } from '@tiptap/pm/state';
import { collectTaskSpans, kTaskHighlight, taskMarkOf, taskRange } from './taskSpans';

const kRevealMs = 1200;

function markedNodes(editor: Editor, taskId: string): { from: number; to: number; mark: Mark; json: unknown }[] {
  const found: { from: number; to: number; mark: Mark; json: unknown }[] = [];
  editor.state.doc.descendants((node, pos) => {
    if (!node.isText) return true;
    const mark = taskMarkOf(node.marks);
    if (mark && mark.attrs.taskId === taskId) found.push({ from: pos, to: pos + node.nodeSize, mark, json: node.toJSON() });
    return false;
  });
  return found;
}

/** Task ids in the order of their first span. */
export function documentTaskIds(editor: Editor): string[] {
  return [...new Set(collectTaskSpans(editor.state.doc).map((span) => span.taskId))];
}

export function hasTaskSpan(editor: Editor, taskId: string): boolean {
  return taskRange(editor.state.doc, taskId) !== null;
}

/** Caret after the task's last span, its marks lit for a moment, the first one scrolled to the middle. */
export function revealTask(editor: Editor, taskId: string): boolean {
  const nodes = markedNodes(editor, taskId);
  const last = nodes[nodes.length - 1];
  if (!last) return false;
  editor.view.dispatch(editor.state.tr.setSelection(TextSelection.create(editor.state.doc, last.to)));
  const selector = `mark[data-task-id="${CSS.escape(taskId)}"]`;
  const marks = [...editor.view.dom.querySelectorAll(selector)];
  for (const element of marks) element.classList.add('hovered');
  marks[0]?.scrollIntoView({ behavior: 'smooth', block: 'center' });
  setTimeout(() => {
    for (const element of marks) element.classList.remove('hovered');
  }, kRevealMs);
  return true;
}

/** Unmarks every span of the task (the text stays; reconciliation removes the record, undo brings it back). */
export function removeTaskMark(editor: Editor, taskId: string): boolean {
  const nodes = markedNodes(editor, taskId);
  if (nodes.length === 0) return false;
  const tr = editor.state.tr;
  for (const node of nodes) tr.removeMark(node.from, node.to, node.mark);
  tr.setSelection(TextSelection.create(tr.doc, nodes[0]!.from));
  editor.view.dispatch(tr);
  return true;
}

/** The task's marked text nodes as JSON; the task's range is deleted outside the undo history. */
export function takeTaskNodes(editor: Editor, taskId: string): unknown[] {
  const nodes = markedNodes(editor, taskId).map((node) => node.json);
  const range = taskRange(editor.state.doc, taskId);
  if (range) editor.view.dispatch(editor.state.tr.delete(range.from, range.to).setMeta('addToHistory', false));
  return nodes;
}

/** Replaces the task's range by one text node carrying only the task's mark. */
export function replaceTaskText(editor: Editor, taskId: string, markId: string, text: string): boolean {
  const trimmed = text.trim();
  const range = taskRange(editor.state.doc, taskId);
  if (!trimmed || !range) return false;
  const { schema } = editor.state;
  const mark = schema.marks[kTaskHighlight]!.create({ taskId, markId });
  editor.view.dispatch(editor.state.tr.replaceWith(range.from, range.to, schema.text(trimmed, [mark])));
  return true;
}
