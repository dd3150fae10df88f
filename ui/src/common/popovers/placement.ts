// Where a popover goes next to the control that opened it: below with a gap,
// above when the bottom edge would be crossed, always inside the window.

export interface Rect {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

export interface Size {
  width: number;
  height: number;
}

export interface Viewport {
  width: number;
  height: number;
}

export interface Point {
  left: number;
  top: number;
}

function clampLeft(anchor: Rect, size: Size, viewport: Viewport, gap: number): number {
  let left = anchor.left;
  if (left + size.width > viewport.width - gap) left = viewport.width - gap - size.width;
  return Math.max(gap, left);
}

/** Below the anchor, or above it when the window's bottom less the gap would be crossed; never above the gap. */
export function placeBelow(anchor: Rect, size: Size, viewport: Viewport, gap: number): Point {
  let top = anchor.bottom + gap;
  if (top + size.height > viewport.height - gap) top = anchor.top - gap - size.height;
  return { left: clampLeft(anchor, size, viewport, gap), top: Math.max(gap, top) };
}

/** Prefers the space above: goes there when it fits or when there is more room above than below; kept inside the window. */
export function placePreferAbove(anchor: Rect, size: Size, viewport: Viewport, gap: number): Point {
  const roomAbove = anchor.top - gap;
  const roomBelow = viewport.height - anchor.bottom - gap;
  const above = size.height + gap <= roomAbove || roomAbove > roomBelow;
  let top = above ? anchor.top - gap - size.height : anchor.bottom + gap;
  top = Math.min(top, viewport.height - gap - size.height);
  return { left: clampLeft(anchor, size, viewport, gap), top: Math.max(gap, top) };
}

/** Below the anchor with its right edge on the anchor's right edge, kept `gap` inside the window. */
export function placeBelowRightAligned(anchor: Rect, size: Size, viewport: Viewport, gap: number): Point {
  const left = Math.min(Math.max(gap, anchor.right - size.width), viewport.width - gap - size.width);
  let top = anchor.bottom + gap;
  if (top + size.height > viewport.height - gap) top = viewport.height - gap - size.height;
  return { left: Math.max(gap, left), top: Math.max(gap, top) };
}
