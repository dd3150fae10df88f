import { describe, expect, it } from 'vitest';
import { comfortScrollDelta } from './taskJump';

describe('comfortScrollDelta', () => {
  // A view from y = 100 to y = 1100: the comfortable band keeps 300 px below
  // a line (bottom at most 800) and 150 px above it (top at least 250).
  const cases: { what: string; top: number; bottom: number; delta: number }[] = [
    { what: 'a line inside the band stays', top: 400, bottom: 420, delta: 0 },
    { what: 'a line on both edges of the band stays', top: 250, bottom: 800, delta: 0 },
    { what: 'a line too low scrolls down by the shortfall below', top: 900, bottom: 920, delta: 120 },
    { what: 'a line below the view scrolls it into the band', top: 1200, bottom: 1220, delta: 420 },
    { what: 'a line too high scrolls up by the shortfall above', top: 200, bottom: 220, delta: -50 },
    { what: 'a line above the view scrolls up into the band', top: 0, bottom: 20, delta: -250 },
    { what: 'a line taller than the band keeps the room below first', top: 200, bottom: 1000, delta: 200 },
  ];
  it.each(cases)('$what', ({ top, bottom, delta }) => {
    expect(comfortScrollDelta(top, bottom, 100, 1000)).toBeCloseTo(delta);
  });
});
