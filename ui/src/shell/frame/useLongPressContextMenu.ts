// On touch screens a long press stands in for a right-click: it sends a
// context-menu event to the touched element, and swallows the platform's own
// context menu that follows it.
import { useEffect } from 'react';

export const kLongPressMs = 500;
export const kMoveTolerancePx = 10;
export const kSuppressMs = 700;

function ignored(target: EventTarget | null): boolean {
  if (!(target instanceof Element)) return true;
  if (target.closest('[data-longpress-ignore]')) return true;
  if (target.closest('input, textarea, select, [contenteditable=""], [contenteditable="true"]')) return true;
  return false;
}

export function useLongPressContextMenu(): void {
  useEffect(() => {
    let timer: ReturnType<typeof setTimeout> | null = null;
    let startX = 0;
    let startY = 0;
    let lastSynthetic = -Infinity;
    let fired = false;

    const disarm = () => {
      if (timer !== null) clearTimeout(timer);
      timer = null;
    };
    const onTouchStart = (event: TouchEvent) => {
      disarm();
      if (event.touches.length !== 1 || ignored(event.target)) return;
      const touch = event.touches[0]!;
      const target = event.target as Element;
      startX = touch.clientX;
      startY = touch.clientY;
      fired = false;
      timer = setTimeout(() => {
        timer = null;
        fired = true;
        lastSynthetic = performance.now();
        const synthetic = new MouseEvent('contextmenu', { bubbles: true, cancelable: true, clientX: startX, clientY: startY });
        Object.defineProperty(synthetic, 'veltraLongPress', { value: true });
        target.dispatchEvent(synthetic);
      }, kLongPressMs);
    };
    const onTouchMove = (event: TouchEvent) => {
      const touch = event.touches[0];
      if (timer === null || !touch) return;
      if (Math.hypot(touch.clientX - startX, touch.clientY - startY) > kMoveTolerancePx) disarm();
    };
    // The press became a menu: the lift must not also click what is under the finger.
    const onTouchEnd = (event: TouchEvent) => {
      disarm();
      if (fired && event.cancelable) event.preventDefault();
      fired = false;
    };
    const onContextMenu = (event: MouseEvent) => {
      if ((event as MouseEvent & { veltraLongPress?: boolean }).veltraLongPress) return;
      if (timer !== null) {
        disarm();
        return;
      }
      if (performance.now() - lastSynthetic < kSuppressMs) {
        event.preventDefault();
        event.stopImmediatePropagation();
      }
    };
    document.addEventListener('touchstart', onTouchStart, { passive: true });
    document.addEventListener('touchmove', onTouchMove, { passive: true });
    document.addEventListener('touchend', onTouchEnd, { passive: false });
    document.addEventListener('touchcancel', disarm);
    document.addEventListener('contextmenu', onContextMenu, true);
    return () => {
      disarm();
      document.removeEventListener('touchstart', onTouchStart);
      document.removeEventListener('touchmove', onTouchMove);
      document.removeEventListener('touchend', onTouchEnd);
      document.removeEventListener('touchcancel', disarm);
      document.removeEventListener('contextmenu', onContextMenu, true);
    };
  }, []);
}
