// A narrow window's drawer: opened by its button, closed by Escape like any
// popover; the focus moves into the drawer as it opens and back to the button
// as it closes.
import { useEffect, useRef, useState, type RefObject } from 'react';
import { isDialogOpen, kFocusable } from '../../common/dialogs/Modal';

export interface Drawer {
  open: boolean;
  setOpen: (open: boolean) => void;
  /** The button that opens the drawer. */
  button: RefObject<HTMLButtonElement | null>;
  /** The drawer itself. */
  panel: RefObject<HTMLElement | null>;
}

/** Whether a dialog, menu or popover above the drawer should take Escape first. */
function somethingAbove(): boolean {
  return isDialogOpen() || document.querySelector('[role="menu"], .task-popover') !== null;
}

export function useDrawer(): Drawer {
  const [open, setOpen] = useState(false);
  const button = useRef<HTMLButtonElement | null>(null);
  const panel = useRef<HTMLElement | null>(null);
  const shown = useRef(false);

  useEffect(() => {
    if (open) {
      shown.current = true;
      const drawer = panel.current;
      const first = drawer?.querySelector<HTMLElement>(kFocusable);
      (first ?? drawer)?.focus();
      // Heard first (capture), while a menu that closes on the same key is still there.
      const onKeyDown = (event: KeyboardEvent) => {
        if (event.key !== 'Escape' || somethingAbove()) return;
        setOpen(false);
      };
      document.addEventListener('keydown', onKeyDown, true);
      return () => document.removeEventListener('keydown', onKeyDown, true);
    }
    if (!shown.current) return;
    shown.current = false;
    // The focus left with the drawer (it turned inert): give it to the button.
    const focused = document.activeElement;
    if (!focused || focused === document.body || panel.current?.contains(focused)) button.current?.focus();
    return undefined;
  }, [open]);

  return { open, setOpen, button, panel };
}
