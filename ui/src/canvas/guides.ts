// Alignment guides while a node is dragged, and the frame a dropped node
// lands in. Rectangles are absolute (canvas coordinates).

export interface Rect {
  x: number;
  y: number;
  width: number;
  height: number;
}

export interface Guides {
  /** The x of the vertical guide and the offset that snaps the node to it. */
  x: { at: number; offset: number } | null;
  y: { at: number; offset: number } | null;
}

export const kGuideThreshold = 6;

function closest(own: readonly number[], others: readonly (readonly number[])[], threshold: number): { at: number; offset: number } | null {
  let best: { at: number; offset: number } | null = null;
  for (const lines of others)
    for (const line of lines)
      for (const mine of own) {
        const offset = line - mine;
        if (Math.abs(offset) <= threshold && (best === null || Math.abs(offset) < Math.abs(best.offset))) best = { at: line, offset };
      }
  return best;
}

const xs = (r: Rect) => [r.x, r.x + r.width / 2, r.x + r.width];
const ys = (r: Rect) => [r.y, r.y + r.height / 2, r.y + r.height];

/** The closest edge or centre line of another rectangle within the threshold on each axis (the first found wins a tie). */
export function alignmentGuides(dragged: Rect, others: readonly Rect[], threshold = kGuideThreshold): Guides {
  return { x: closest(xs(dragged), others.map(xs), threshold), y: closest(ys(dragged), others.map(ys), threshold) };
}

/** The last frame in order whose rectangle holds the point. */
export function frameAt<T extends { id: string; rect: Rect }>(frames: readonly T[], point: { x: number; y: number }, exceptId: string): T | null {
  let found: T | null = null;
  for (const frame of frames) {
    if (frame.id === exceptId) continue;
    const { x, y, width, height } = frame.rect;
    if (point.x >= x && point.x <= x + width && point.y >= y && point.y <= y + height) found = frame;
  }
  return found;
}
