// Finds the element a tour step points at and follows where it is on screen:
// brought to the middle of its scroll area once, then measured again on every
// scroll, every resize and every 250 ms (the page may move it without either).
import { useLayoutEffect, useState } from 'react';
import { visiblePart, type Box, type Size } from './cardPlacement';

export const kRemeasureMs = 250;

export interface TargetPlace {
  /** The visible part of the target, or null when the step has to do without one. */
  box: Box | null;
  window: Size;
}

/**
 * The first element marked `data-tour="name"` that is shown: not inside an
 * inert part of the page (a closed drawer) and not of zero size.
 */
function shownTarget(name: string): HTMLElement | null {
  for (const element of document.querySelectorAll<HTMLElement>(`[data-tour="${CSS.escape(name)}"]`)) {
    if (element.closest('[inert]')) continue;
    const rect = element.getBoundingClientRect();
    if (rect.width > 0 && rect.height > 0) return element;
  }
  return null;
}

/** Scrolls the target to the middle of its scroll area, unless it is too tall for that and already in view. */
function bringToMiddle(element: HTMLElement): void {
  const rect = element.getBoundingClientRect();
  const inView = rect.bottom > 0 && rect.top < window.innerHeight;
  if (rect.height >= window.innerHeight && inView) return;
  element.scrollIntoView({ block: rect.height >= window.innerHeight ? 'start' : 'center', inline: 'nearest', behavior: 'smooth' });
}

function windowSize(): Size {
  return { width: window.innerWidth, height: window.innerHeight };
}

function samePlace(a: TargetPlace, b: TargetPlace): boolean {
  const sameBox =
    a.box === b.box ||
    (a.box !== null && b.box !== null && a.box.left === b.box.left && a.box.top === b.box.top && a.box.right === b.box.right && a.box.bottom === b.box.bottom);
  return sameBox && a.window.width === b.window.width && a.window.height === b.window.height;
}

/** Where the target named `name` is now; `step` restarts the search (and the one scroll) for each step. */
export function useTourTarget(name: string | undefined, step: string): TargetPlace {
  const [place, setPlace] = useState<TargetPlace>(() => ({ box: null, window: windowSize() }));

  // Measured before the first paint, so a step with a target never flashes as a centred card.
  useLayoutEffect(() => {
    let scrolled = false;
    const measure = () => {
      const element = name ? shownTarget(name) : null;
      if (element && !scrolled) {
        scrolled = true;
        bringToMiddle(element);
      }
      const size = windowSize();
      const next = { box: element ? visiblePart(element.getBoundingClientRect(), size) : null, window: size };
      setPlace((previous) => (samePlace(previous, next) ? previous : next));
    };
    measure();
    if (!name) return;
    window.addEventListener('scroll', measure, true);
    window.addEventListener('resize', measure);
    const timer = window.setInterval(measure, kRemeasureMs);
    return () => {
      window.removeEventListener('scroll', measure, true);
      window.removeEventListener('resize', measure);
      window.clearInterval(timer);
    };
  }, [name, step]);

  return place;
}
