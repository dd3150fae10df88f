// The editor holder's pointer handlers for the line gutter: the press is kept
// from moving focus or starting a native selection, and its release (unless
// it ends a drag) selects the line, or the block on a double click.
import type { Editor } from '@tiptap/core';
import { useCallback, useRef } from 'react';
import { inGutter, kDragThreshold, selectLineAt } from './lineSelection';

export interface LineGutterHandlers {
  onMouseDown(event: React.MouseEvent): void;
  /** True when the click was the gutter's. */
  onClick(event: React.MouseEvent): boolean;
}

export function useLineGutter(editor: Editor | null): LineGutterHandlers {
  const pressedAt = useRef<{ x: number; y: number } | null>(null);

  const onMouseDown = useCallback(
    (event: React.MouseEvent) => {
      pressedAt.current = { x: event.clientX, y: event.clientY };
      if (event.button === 0 && editor && inGutter(editor.view, event.clientX, event.target, event.currentTarget))
        event.preventDefault();
    },
    [editor],
  );

  const onClick = useCallback(
    (event: React.MouseEvent) => {
      const pressed = pressedAt.current;
      pressedAt.current = null;
      if (!editor || editor.isDestroyed || event.button !== 0) return false;
      // Pop-ups drawn in portals bubble through the holder too; only presses on the
      // holder itself (its padding) count, and a drag that ends there targets it as well.
      if (!inGutter(editor.view, event.clientX, event.target, event.currentTarget)) return false;
      if (!pressed || Math.hypot(event.clientX - pressed.x, event.clientY - pressed.y) > kDragThreshold) return false;
      return selectLineAt(editor, event.clientY, event.detail >= 2);
    },
    [editor],
  );

  return { onMouseDown, onClick };
}
