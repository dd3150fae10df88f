// Closes a floating panel on a press outside it (and outside its opener).
import { useEffect, type RefObject } from 'react';

export function useClickOutside(panel: RefObject<HTMLElement | null>, onClose: () => void, opener?: RefObject<HTMLElement | null>): void {
  useEffect(() => {
    const onPointerDown = (event: PointerEvent) => {
      const target = event.target as Node | null;
      if (!target) return;
      if (panel.current?.contains(target) || opener?.current?.contains(target)) return;
      onClose();
    };
    document.addEventListener('pointerdown', onPointerDown, true);
    return () => document.removeEventListener('pointerdown', onPointerDown, true);
  }, [onClose, opener, panel]);
}
