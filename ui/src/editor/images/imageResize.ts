// The size an image takes while one of its handles is dragged, worked out
// apart from the page so the rules can be checked on their own.

export type ResizeHandle = 'nw' | 'n' | 'ne' | 'e' | 'se' | 's' | 'sw' | 'w';
export const kResizeHandles: readonly ResizeHandle[] = ['nw', 'n', 'ne', 'e', 'se', 's', 'sw', 'w'];

export interface Size {
  width: number;
  height: number;
}

export const kMinImageWidth = 80;
export const kMinImageHeight = 40;
const kFallbackSize: Size = { width: 400, height: 300 };

type MaybeSize = { width?: number | null; height?: number | null } | null;

function usable(size: MaybeSize): size is Size {
  const positive = (value: number | null | undefined) => typeof value === 'number' && Number.isFinite(value) && value > 0;
  return !!size && positive(size.width) && positive(size.height);
}

/** Where a drag starts from: the size on screen, else the stored one, else the picture's own, else a default. */
export function startingSize(rendered: MaybeSize, stored: MaybeSize, natural: MaybeSize): Size {
  const found = [rendered, stored, natural].find(usable);
  return found ? { width: found.width, height: found.height } : { ...kFallbackSize };
}

/** +1 when moving the pointer right (or down) pulls this handle away from the centre, -1 when towards it, 0 when the handle has no say on that axis. */
function direction(handle: ResizeHandle): { x: number; y: number } {
  return {
    x: handle.includes('e') ? 1 : handle.includes('w') ? -1 : 0,
    y: handle.includes('s') ? 1 : handle.includes('n') ? -1 : 0,
  };
}

/**
 * The size after moving `handle` by (dx, dy) screen pixels from `start`.
 * A corner keeps the aspect ratio: whichever of the horizontal movement and
 * the vertical movement (counted in width by the ratio) is larger decides.
 * An edge changes its own dimension only. Results are whole pixels.
 */
export function resizedSize(handle: ResizeHandle, start: Size, dx: number, dy: number): Size {
  const { x, y } = direction(handle);
  const grow = { width: x * dx, height: y * dy };
  if (x !== 0 && y !== 0) {
    const ratio = start.width / start.height;
    const byHeight = grow.height * ratio;
    const change = Math.abs(grow.width) >= Math.abs(byHeight) ? grow.width : byHeight;
    const width = Math.max(kMinImageWidth, Math.round(start.width + change));
    return { width, height: Math.max(kMinImageHeight, Math.round(width / ratio)) };
  }
  return {
    width: x === 0 ? Math.round(start.width) : Math.max(kMinImageWidth, Math.round(start.width + grow.width)),
    height: y === 0 ? Math.round(start.height) : Math.max(kMinImageHeight, Math.round(start.height + grow.height)),
  };
}
