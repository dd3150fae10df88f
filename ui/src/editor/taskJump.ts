// Following the address to a task's span (or, for the project route, to the
// document's end), and the scroll rule that keeps a position comfortably inside
// the view.
import type { Editor } from '@tiptap/core';
import { TextSelection } from '@tiptap/pm/state';
import { parseRoute } from '../common/routes';
import { taskMarkOf } from './tasks/taskSpans';

const kBelowShare = 0.3;
const kAboveShare = 0.15;
const kFlashMs = 1400;

export function scrollParentOf(element: HTMLElement | null): HTMLElement | null {
  for (let node = element?.parentElement ?? null; node; node = node.parentElement) {
    const overflow = getComputedStyle(node).overflowY;
    if (overflow === 'auto' || overflow === 'scroll') return node;
  }
  return null;
}

/**
 * How far to scroll (down positive) so that a line from `lineTop` to
 * `lineBottom` keeps 30% of the view below it and 15% above it; 0 when it
 * already does. Coordinates are the window's, the view spans `viewTop` to
 * `viewTop + viewHeight`.
 */
export function comfortScrollDelta(lineTop: number, lineBottom: number, viewTop: number, viewHeight: number): number {
  const below = viewTop + viewHeight - lineBottom;
  const above = lineTop - viewTop;
  if (below < viewHeight * kBelowShare) return viewHeight * kBelowShare - below;
  if (above < viewHeight * kAboveShare) return above - viewHeight * kAboveShare;
  return 0;
}

/** Keeps the position comfortably inside the scroll area (see comfortScrollDelta), scrolling smoothly by the shortfall. */
export function scrollPositionIntoView(editor: Editor, pos: number): void {
  const coords = editor.view.coordsAtPos(pos);
  const scroller = scrollParentOf(editor.view.dom);
  const top = scroller ? scroller.getBoundingClientRect().top : 0;
  const height = scroller ? scroller.clientHeight : window.innerHeight;
  const delta = comfortScrollDelta(coords.top, coords.bottom, top, height);
  if (delta === 0) return;
  if (scroller) scroller.scrollBy({ top: delta, behavior: 'smooth' });
  else window.scrollBy({ top: delta, behavior: 'smooth' });
}

/** End of the first text node carrying the task's mark, or null. */
function firstSpanEnd(editor: Editor, taskId: string): number | null {
  let end: number | null = null;
  editor.state.doc.descendants((node, pos) => {
    if (end !== null) return false;
    if (node.isText && taskMarkOf(node.marks)?.attrs.taskId === taskId) end = pos + node.nodeSize;
    return !node.isText;
  });
  return end;
}

/** Applies the current address to the editor of `projectId`. */
export function followRoute(editor: Editor, projectId: string): void {
  const route = parseRoute(window.location.hash);
  if (!route || editor.isDestroyed) return;
  if (route.kind === 'task' && route.projectId === projectId) {
    const end = firstSpanEnd(editor, route.taskId);
    if (end === null) return;
    editor.view.dispatch(editor.state.tr.setSelection(TextSelection.create(editor.state.doc, end)));
    editor.view.focus();
    requestAnimationFrame(() => {
      if (editor.isDestroyed) return;
      scrollPositionIntoView(editor, end);
      const element = editor.view.dom.querySelector(`mark[data-task-id="${CSS.escape(route.taskId)}"]`);
      element?.classList.add('task-flash');
      setTimeout(() => element?.classList.remove('task-flash'), kFlashMs);
    });
  } else if (route.kind === 'project' && route.projectId === projectId) {
    const end = TextSelection.atEnd(editor.state.doc);
    editor.view.dispatch(editor.state.tr.setSelection(end));
    requestAnimationFrame(() => {
      if (!editor.isDestroyed) scrollPositionIntoView(editor, end.from);
    });
  }
}
