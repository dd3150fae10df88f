// Panel widths dragged by a handle, and the narrow-window switch.
import { useCallback, useState, useSyncExternalStore, type PointerEvent as ReactPointerEvent } from 'react';

/** Current width and a pointer-down handler that starts resizing; `inverted` panels grow when dragged left. */
export function usePanelWidth(initial: number, minimum: number, maximum: number, inverted = false) {
  const [width, setWidth] = useState(initial);
  const startResize = useCallback(
    (event: ReactPointerEvent) => {
      event.preventDefault();
      const startX = event.clientX;
      const startWidth = width;
      const body = document.body.style;
      const previousCursor = body.cursor;
      const previousSelect = body.userSelect;
      body.cursor = 'col-resize';
      body.userSelect = 'none';
      const onMove = (move: PointerEvent) => {
        const delta = move.clientX - startX;
        setWidth(clampWidth(startWidth + (inverted ? -delta : delta), minimum, maximum));
      };
      const onUp = () => {
        body.cursor = previousCursor;
        body.userSelect = previousSelect;
        window.removeEventListener('pointermove', onMove);
        window.removeEventListener('pointerup', onUp);
        window.removeEventListener('pointercancel', onUp);
      };
      window.addEventListener('pointermove', onMove);
      window.addEventListener('pointerup', onUp);
      window.addEventListener('pointercancel', onUp);
    },
    [width, minimum, maximum, inverted],
  );
  return { width, startResize };
}

export function clampWidth(width: number, minimum: number, maximum: number): number {
  return Math.min(maximum, Math.max(minimum, width));
}

export function isNarrowWindow(threshold = 768): boolean {
  return window.innerWidth < threshold;
}

function subscribeResize(listener: () => void): () => void {
  window.addEventListener('resize', listener);
  return () => window.removeEventListener('resize', listener);
}

/** True while the window is narrower than the threshold; re-evaluated on every resize. */
export function useNarrowWindow(threshold = 768): boolean {
  return useSyncExternalStore(subscribeResize, () => isNarrowWindow(threshold));
}
