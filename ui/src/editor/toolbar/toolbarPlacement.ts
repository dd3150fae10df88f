// Where the selection toolbar and its colour pickers go: measured rectangles
// in, window coordinates out, so the rules can be checked without a browser.
import type { Rect } from '../../common/popovers/placement';

export interface Point {
  x: number;
  y: number;
}

/** Gap between the selection and the toolbar. */
const kGap = 8;
/** The toolbar stays this far inside the window. */
const kWindowMargin = 8;
/** A colour picker opens upwards when less than this remains below its button. */
export const kPickerRoomBelow = 110;

function distance(box: Rect, point: Point): number {
  const dx = Math.max(box.left - point.x, 0, point.x - box.right);
  const dy = Math.max(box.top - point.y, 0, point.y - box.bottom);
  return Math.hypot(dx, dy);
}

/**
 * Which end of the selection the toolbar hangs on: the one nearer to where
 * the mouse button was released, else (a keyboard selection) the head.
 */
export function anchorEnd(start: Rect, end: Rect, release: Point | null, headIsEnd: boolean): 'start' | 'end' {
  if (!release) return headIsEnd ? 'end' : 'start';
  return distance(start, release) < distance(end, release) ? 'start' : 'end';
}

/**
 * The toolbar's top-left corner: centred on the anchor, above it unless there
 * is no room or `preferBelow` (a table keeps its own toolbar above), and kept
 * 8 px inside the scroll area (`top`, `left`, `right`) or, when that is too
 * narrow, the window.
 */
export function toolbarPlacement(
  anchor: Rect,
  size: { width: number; height: number },
  viewport: { width: number; height: number; top?: number; left?: number; right?: number },
  preferBelow: boolean,
): { left: number; top: number; below: boolean } {
  const top = viewport.top ?? 0;
  // Kept over the scroll area when it is wide enough, else inside the window.
  const areaLeft = viewport.left ?? 0;
  const areaRight = viewport.right ?? viewport.width;
  const fitsArea = areaRight - areaLeft - 2 * kWindowMargin >= size.width;
  const minLeft = fitsArea ? areaLeft + kWindowMargin : kWindowMargin;
  const maxLeft = (fitsArea ? areaRight : viewport.width) - kWindowMargin - size.width;
  const above = anchor.top - kGap - size.height;
  const belowTop = anchor.bottom + kGap;
  const roomAbove = above >= top + kWindowMargin;
  const roomBelow = belowTop + size.height <= viewport.height - kWindowMargin;
  const below = preferBelow ? roomBelow || !roomAbove : !roomAbove && roomBelow;
  const centre = (anchor.left + anchor.right) / 2;
  const left = Math.max(minLeft, Math.min(centre - size.width / 2, maxLeft));
  return { left, top: below ? belowTop : Math.max(top + kWindowMargin, above), below };
}

/** Whether a colour picker under a button ending at `buttonBottom` opens upwards. */
export function pickerOpensUpward(buttonBottom: number, windowHeight: number): boolean {
  return windowHeight - buttonBottom < kPickerRoomBelow;
}
