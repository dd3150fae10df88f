import { describe, expect, it } from 'vitest';
import { alignmentGuides, frameAt } from './guides';

const rect = (x: number, y: number, width = 100, height = 50) => ({ x, y, width, height });

describe('alignmentGuides', () => {
  it.each([
    ['5 units beside a left edge snaps to it', rect(205, 300), [rect(200, 0)], { at: 200, offset: -5 }],
    ['7 units beside it does not', rect(207, 300), [rect(200, 0)], null],
    ['centre to centre', rect(52, 300), [rect(0, 0, 200)], { at: 100, offset: -2 }],
    ['the closest line wins', rect(103, 300), [rect(0, 0), rect(94, 0, 10)], { at: 104, offset: 1 }],
  ])('%s', (_name, dragged, others, x) => {
    expect(alignmentGuides(dragged, others).x).toEqual(x);
  });

  it('guides each axis on its own', () => {
    const guides = alignmentGuides(rect(500, 104), [rect(0, 100)]);
    expect(guides.x).toBeNull();
    expect(guides.y).toEqual({ at: 100, offset: -4 });
  });
});

describe('frameAt', () => {
  const frames = [
    { id: 'a', rect: rect(0, 0, 400, 400) },
    { id: 'b', rect: rect(100, 100, 100, 100) },
  ];
  it('takes the last frame holding the point, never the node itself', () => {
    expect(frameAt(frames, { x: 150, y: 150 }, 'x')?.id).toBe('b');
    expect(frameAt(frames, { x: 150, y: 150 }, 'b')?.id).toBe('a');
    expect(frameAt(frames, { x: 350, y: 50 }, 'x')?.id).toBe('a');
    expect(frameAt(frames, { x: 500, y: 50 }, 'x')).toBeNull();
  });
});
