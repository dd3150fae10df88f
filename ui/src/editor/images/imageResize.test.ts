import { describe, expect, it } from 'vitest';
import { kResizeHandles, resizedSize, startingSize, type ResizeHandle } from './imageResize';

const start = { width: 200, height: 100 };

describe('image resize', () => {
  it.each([
    { handle: 'se', dx: 50, dy: 0, expected: { width: 250, height: 125 } },
    { handle: 'se', dx: 10, dy: 40, expected: { width: 280, height: 140 } },
    { handle: 'se', dx: -30, dy: 5, expected: { width: 170, height: 85 } },
    { handle: 'nw', dx: -50, dy: -10, expected: { width: 250, height: 125 } },
    { handle: 'nw', dx: 20, dy: 20, expected: { width: 160, height: 80 } },
    { handle: 'ne', dx: 0, dy: -30, expected: { width: 260, height: 130 } },
    { handle: 'sw', dx: -40, dy: 0, expected: { width: 240, height: 120 } },
    { handle: 'e', dx: 30, dy: 99, expected: { width: 230, height: 100 } },
    { handle: 'w', dx: 30, dy: 0, expected: { width: 170, height: 100 } },
    { handle: 'w', dx: -30, dy: 0, expected: { width: 230, height: 100 } },
    { handle: 'n', dx: 99, dy: -20, expected: { width: 200, height: 120 } },
    { handle: 's', dx: 0, dy: 15.6, expected: { width: 200, height: 116 } },
    { handle: 's', dx: 0, dy: -1000, expected: { width: 200, height: 40 } },
    { handle: 'e', dx: -1000, dy: 0, expected: { width: 80, height: 100 } },
  ] satisfies { handle: ResizeHandle; dx: number; dy: number; expected: { width: number; height: number } }[])(
    '$handle by ($dx, $dy)',
    ({ handle, dx, dy, expected }) => {
      expect(resizedSize(handle, start, dx, dy)).toEqual(expected);
    },
  );

  it('enlarges whenever any handle moves away from the centre', () => {
    const outward: Record<ResizeHandle, [number, number]> = {
      nw: [-10, -10], n: [0, -10], ne: [10, -10], e: [10, 0], se: [10, 10], s: [0, 10], sw: [-10, 10], w: [-10, 0],
    };
    for (const handle of kResizeHandles) {
      const [dx, dy] = outward[handle];
      const size = resizedSize(handle, start, dx, dy);
      expect(size.width * size.height, handle).toBeGreaterThan(start.width * start.height);
      const shrunk = resizedSize(handle, start, -dx, -dy);
      expect(shrunk.width * shrunk.height, handle).toBeLessThan(start.width * start.height);
    }
  });

  it('never makes a corner drag narrower than 80 px, nor lower than 40 px', () => {
    for (const handle of ['nw', 'ne', 'se', 'sw'] as const) {
      for (const from of [start, { width: 100, height: 400 }, { width: 800, height: 50 }]) {
        const size = resizedSize(handle, from, handle.includes('w') ? 5000 : -5000, handle.includes('n') ? 5000 : -5000);
        expect(size.width, handle).toBe(80);
        expect(size.height, handle).toBe(Math.max(40, Math.round(80 / (from.width / from.height))));
      }
    }
  });

  it('keeps the aspect ratio on corner drags, up to rounding', () => {
    const from = { width: 640, height: 427 };
    for (const handle of ['nw', 'ne', 'se', 'sw'] as const) {
      for (const [dx, dy] of [[13, -7], [-91, 40], [250, 3], [-2, -260], [77.7, 77.7]]) {
        const size = resizedSize(handle, from, dx, dy);
        expect(Number.isInteger(size.width) && Number.isInteger(size.height)).toBe(true);
        expect(Math.abs(size.height - size.width / (640 / 427))).toBeLessThanOrEqual(0.5);
      }
    }
  });

  it.each([
    { name: 'the rendered size first', rendered: { width: 300, height: 150 }, stored: { width: 10, height: 10 }, natural: { width: 5, height: 5 }, expected: { width: 300, height: 150 } },
    { name: 'the stored size when not rendered', rendered: { width: 0, height: 0 }, stored: { width: 120, height: 90 }, natural: { width: 5, height: 5 }, expected: { width: 120, height: 90 } },
    { name: 'the natural size without a stored one', rendered: null, stored: { width: 120, height: null }, natural: { width: 64, height: 32 }, expected: { width: 64, height: 32 } },
    { name: '400 × 300 when nothing is known', rendered: null, stored: { width: null, height: null }, natural: { width: 0, height: 0 }, expected: { width: 400, height: 300 } },
  ])('starts from $name', ({ rendered, stored, natural, expected }) => {
    expect(startingSize(rendered, stored, natural)).toEqual(expected);
  });
});
