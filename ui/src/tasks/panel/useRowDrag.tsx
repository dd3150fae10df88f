// Hand ordering of the panel's rows: a drag starts after 6 px of pointer
// movement (on touch, after holding 250 ms within 8 px); an accent line shows
// where the row lands and a tilted copy of the row follows the pointer.
import { useCallback, useRef, useState, type PointerEvent as ReactPointerEvent, type ReactNode, type RefObject } from 'react';

const kDragThreshold = 6;
const kTouchHoldMs = 250;
const kTouchSlop = 8;

export interface DragState {
  draggedId: string;
  overId: string | null;
  edge: 'above' | 'below';
  x: number;
  y: number;
  text: string;
  width: number;
}

export function useRowDrag(list: RefObject<HTMLDivElement | null>, onDrop: (draggedId: string, targetId: string) => void) {
  const [state, setState] = useState<DragState | null>(null);
  const dropped = useRef(0);
  const onDropRef = useRef(onDrop);
  onDropRef.current = onDrop;

  const start = useCallback(
    (event: ReactPointerEvent, draggedId: string) => {
      if (event.button !== 0 || (event.target as HTMLElement).closest('button, textarea')) return;
      const row = event.currentTarget as HTMLElement;
      const startX = event.clientX;
      const startY = event.clientY;
      const touch = event.pointerType === 'touch';
      let armed = !touch;
      let active = false;
      let current: DragState | null = null;
      const holdTimer = touch ? setTimeout(() => (armed = true), kTouchHoldMs) : undefined;
      const rows = () => [...(list.current?.querySelectorAll<HTMLElement>('[data-task-row]') ?? [])];

      const onMove = (move: PointerEvent) => {
        const distance = Math.hypot(move.clientX - startX, move.clientY - startY);
        if (!active) {
          if (touch && !armed && distance > kTouchSlop) return cleanup();
          if (!armed || distance < kDragThreshold) return;
          active = true;
          document.body.style.userSelect = 'none';
        }
        move.preventDefault();
        const target = document.elementFromPoint(move.clientX, move.clientY)?.closest<HTMLElement>('[data-task-row]');
        const overId = target && list.current?.contains(target) ? target.dataset.taskRow ?? null : null;
        const order = rows().map((element) => element.dataset.taskRow);
        const edge = overId !== null && order.indexOf(draggedId) > order.indexOf(overId) ? 'above' : 'below';
        current = { draggedId, overId: overId === draggedId ? null : overId, edge, x: move.clientX, y: move.clientY, text: row.querySelector('.task-row-text')?.textContent ?? '', width: row.offsetWidth };
        setState(current);
      };
      const onUp = () => {
        if (active) {
          dropped.current = Date.now();
          if (current?.overId) onDropRef.current(draggedId, current.overId);
        }
        cleanup();
      };
      const cleanup = () => {
        clearTimeout(holdTimer);
        document.body.style.userSelect = '';
        window.removeEventListener('pointermove', onMove);
        window.removeEventListener('pointerup', onUp);
        window.removeEventListener('pointercancel', cleanup);
        setState(null);
      };
      window.addEventListener('pointermove', onMove);
      window.addEventListener('pointerup', onUp);
      window.addEventListener('pointercancel', cleanup);
    },
    [list],
  );

  /** Whether a drop just ended: the click that follows it is not a click on the row. */
  const justDropped = () => Date.now() - dropped.current < 300;

  const ghost: ReactNode = state && (
    <div className="task-drag-ghost" style={{ left: state.x + 8, top: state.y - 14, width: Math.min(state.width, 320) }}>
      {state.text}
    </div>
  );
  return { state, start, justDropped, ghost };
}
