// A jump to a heading requested from outside the editor (the command
// palette): recorded here, announced with a window event, and carried out by
// the editor of that project once it is shown.
import type { Editor } from '@tiptap/core';
import type { Node as ProseMirrorNode } from '@tiptap/pm/model';
import { useCallback, useEffect, useRef } from 'react';
import { comfortScrollDelta, scrollParentOf } from './taskJump';
import { showBlockAt } from './viewport/viewportWindow';

export const PENDING_HEADING_EVENT = 'veltra:pending-heading';

/** The editor acts this long after the event. */
const kJumpDelayMs = 50;

export interface PendingHeadingJump {
  projectId: string;
  /** Among the document's headings whose text is not blank, in document order. */
  occurrence: number;
}

let pending: PendingHeadingJump | null = null;

/** Records the jump and tells any editor that is shown. */
export function requestHeadingJump(jump: PendingHeadingJump): void {
  pending = jump;
  window.dispatchEvent(new Event(PENDING_HEADING_EVENT));
}

export function pendingHeadingJump(): PendingHeadingJump | null {
  return pending;
}

export function clearPendingHeadingJump(): void {
  pending = null;
}

/** Document position of the heading with this occurrence number, or null. */
export function headingPosition(doc: ProseMirrorNode, occurrence: number): number | null {
  let seen = 0;
  let found: number | null = null;
  doc.descendants((node, pos) => {
    if (found !== null) return false;
    if (node.type.name !== 'heading') return true;
    if (node.textContent.trim() !== '') {
      if (seen === occurrence) found = pos;
      seen += 1;
    }
    return false;
  });
  return found;
}

/** Scrolls so the position keeps 30% of the area below it and 15% above; the caret stays. */
function scrollToPosition(editor: Editor, pos: number): void {
  const scroller = scrollParentOf(editor.view.dom);
  if (!scroller) return;
  showBlockAt(editor.view, pos);
  const coords = editor.view.coordsAtPos(pos + 1);
  const delta = comfortScrollDelta(coords.top, coords.bottom, scroller.getBoundingClientRect().top, scroller.clientHeight);
  // An absolute target replaces any smooth scroll still running (the route's own).
  if (delta !== 0) scroller.scrollTo({ top: scroller.scrollTop + delta, behavior: 'smooth' });
}

/**
 * Carries out a pending heading jump for this project's editor. Returns the
 * callback the editor calls once its document has been shown for 50 ms
 * (after following the address); from then on the window event triggers the
 * jump too, 50 ms after it fires.
 */
export function usePendingHeadingJump(editor: Editor | null, projectId: string): () => void {
  const shown = useRef(false);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);

  const jumpAfter = useCallback(
    (delayMs: number) => {
      clearTimeout(timer.current);
      timer.current = setTimeout(() => {
        // In the next frame, after the route's own scroll has been asked for.
        requestAnimationFrame(() => {
          const jump = pending;
          if (!editor || editor.isDestroyed || !jump || jump.projectId !== projectId) return;
          pending = null;
          const pos = headingPosition(editor.state.doc, jump.occurrence);
          if (pos !== null) scrollToPosition(editor, pos);
        });
      }, delayMs);
    },
    [editor, projectId],
  );

  useEffect(() => {
    shown.current = false;
    const onEvent = () => {
      if (shown.current) jumpAfter(kJumpDelayMs);
    };
    window.addEventListener(PENDING_HEADING_EVENT, onEvent);
    return () => {
      window.removeEventListener(PENDING_HEADING_EVENT, onEvent);
      clearTimeout(timer.current);
    };
  }, [jumpAfter]);

  return useCallback(() => {
    shown.current = true;
    jumpAfter(0);
  }, [jumpAfter]);
}
