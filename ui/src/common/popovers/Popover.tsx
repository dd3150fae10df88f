// The frame every task popover shares: drawn above everything at a fixed
// spot computed once from the anchor, shown once placed, closed by a press
// outside it (and outside the control that opened it) or by Escape.
import { useLayoutEffect, useRef, useState, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import type { Point, Rect, Size, Viewport } from './placement';
import './popovers.css';

export type Placement = (anchor: Rect, size: Size, viewport: Viewport) => Point;

export interface PopoverProps {
  anchor: Rect;
  /** Presses on this element do not count as outside (it toggles the popover itself). */
  opener?: Element | null;
  place: Placement;
  onClose: () => void;
  className?: string;
  width?: number;
  label?: string;
  children: ReactNode;
}

export function rectOf(element: Element): Rect {
  const { left, top, right, bottom } = element.getBoundingClientRect();
  return { left, top, right, bottom };
}

export function Popover({ anchor, opener, place, onClose, className, width, label, children }: PopoverProps) {
  const box = useRef<HTMLDivElement | null>(null);
  const [point, setPoint] = useState<Point | null>(null);
  const [depth] = useState(() => document.querySelectorAll('.task-popover').length);
  const closeRef = useRef(onClose);
  closeRef.current = onClose;

  useLayoutEffect(() => {
    const element = box.current;
    if (!element) return;
    // Placed from the anchor as it was when opened: a popover whose anchor
    // scrolls away stays put. Only its own size changing (content arriving)
    // places it again.
    const placeNow = () =>
      setPoint(place(anchor, { width: element.offsetWidth, height: element.offsetHeight }, { width: window.innerWidth, height: window.innerHeight }));
    placeNow();
    const observer = new ResizeObserver(placeNow);
    observer.observe(element);
    return () => observer.disconnect();
  }, []);

  useLayoutEffect(() => {
    const onPress = (event: PointerEvent) => {
      const target = event.target as Node;
      if (box.current?.contains(target) || opener?.contains(target)) return;
      // A press inside another popover opened from this one is not outside.
      const other = target instanceof Element ? target.closest('.task-popover') : null;
      if (other && Number(other.getAttribute('data-depth')) > depth) return;
      closeRef.current();
    };
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== 'Escape') return;
      const popovers = document.querySelectorAll('.task-popover');
      // Only the topmost popover closes on Escape.
      if (popovers[popovers.length - 1] !== box.current) return;
      event.stopPropagation();
      closeRef.current();
    };
    document.addEventListener('pointerdown', onPress, true);
    document.addEventListener('keydown', onKey, true);
    return () => {
      document.removeEventListener('pointerdown', onPress, true);
      document.removeEventListener('keydown', onKey, true);
    };
  }, [opener, depth]);
  return createPortal(
    <div
      ref={box}
      className={`floating-panel task-popover${className ? ` ${className}` : ''}`}
      role="dialog"
      aria-label={label}
      data-depth={depth}
      style={{ left: point?.left ?? 0, top: point?.top ?? 0, width, visibility: point ? 'visible' : 'hidden' }}
    >
      {children}
    </div>,
    document.body,
  );
}
