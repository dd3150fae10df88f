// Closing an open menu the usual way: a press anywhere outside it, or Escape.
import { useEffect, type RefObject } from 'react';

/**
 * While `open`, calls `close` on a pointer press outside `root` or on Escape.
 * With `capture` the document hears both before the element pressed does, so
 * an element that stops the event's propagation still closes the menu.
 */
export function useMenuDismissal(open: boolean, root: RefObject<HTMLElement | null>, close: () => void, { capture = false }: { capture?: boolean } = {}) {
  useEffect(() => {
    if (!open) return;
    const onPointerDown = (event: PointerEvent) => {
      if (!root.current?.contains(event.target as Node)) close();
    };
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key === 'Escape') close();
    };
    document.addEventListener('pointerdown', onPointerDown, capture);
    document.addEventListener('keydown', onKeyDown, capture);
    return () => {
      document.removeEventListener('pointerdown', onPointerDown, capture);
      document.removeEventListener('keydown', onKeyDown, capture);
    };
  }, [open, root, close, capture]);
}
