// The editor holder's pointer handlers for the line gutter: the press is kept
// from moving focus or starting a native selection, and its release (unless
// it ends a drag) selects the line, or the block on a double click.
import type { Editor } from '@tiptap/core';
import { useCallback, useRef } from 'react';
import { inGutter, kDragThreshold, selectLineAt } from './lineSelection';

/** Events from pop-ups drawn elsewhere (portals) also bubble through the holder; only its own count. */
function fromHolder(event: React.MouseEvent): boolean {
  return event.currentTarget instanceof Node && event.target instanceof Node && event.currentTarget.contains(event.target);
}

export interface LineGutterHandlers {
  onMouseDown(event: React.MouseEvent): void;
  /** True when the click was the gutter's. */
  onClick(event: React.MouseEvent): boolean;
}

export function useLineGutter(editor: Editor | null): LineGutterHandlers {
  const pressedAt = useRef<{ x: number; y: number } | null>(null);

  const onMouseDown = useCallback(
    (event: React.MouseEvent) => {
      if (!fromHolder(event)) return;
      pressedAt.current = { x: event.clientX, y: event.clientY };
      if (event.button === 0 && editor && inGutter(editor.view, event.clientX, event.target)) event.preventDefault();
    },
    [editor],
  );

  const onClick = useCallback(
    (event: React.MouseEvent) => {
      if (!fromHolder(event)) return false;
      const pressed = pressedAt.current;
      pressedAt.current = null;
      if (!editor || editor.isDestroyed || event.button !== 0) return false;
      if (!inGutter(editor.view, event.clientX, event.target)) return false;
      if (!pressed || Math.hypot(event.clientX - pressed.x, event.clientY - pressed.y) > kDragThreshold) return false;
      return selectLineAt(editor, event.clientY, event.detail >= 2);
    },
    [editor],
  );

  return { onMouseDown, onClick };
}
