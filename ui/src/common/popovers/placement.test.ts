import { describe, expect, it } from 'vitest';
import { placeBelow, placeBelowRightAligned, placePreferAbove, type Rect } from './placement';

const viewport = { width: 1000, height: 800 };
const rect = (left: number, top: number, width = 80, height = 24): Rect => ({ left, top, right: left + width, bottom: top + height });

describe('popover placement', () => {
  it.each([
    ['room below: under the anchor', rect(100, 100), { width: 232, height: 280 }, { left: 100, top: 132 }],
    ['bottom edge crossed: above the anchor', rect(100, 600), { width: 232, height: 280 }, { left: 100, top: 312 }],
    ['right edge crossed: moved left', rect(900, 100), { width: 232, height: 100 }, { left: 760, top: 132 }],
    ['no room either way: never above the gap', rect(100, 200, 80, 24), { width: 232, height: 790 }, { left: 100, top: 8 }],
    ['wider than the window: never left of the gap', rect(10, 100), { width: 1200, height: 100 }, { left: 8, top: 132 }],
  ])('%s', (_name, anchor, size, expected) => {
    expect(placeBelow(anchor, size, viewport, 8)).toEqual(expected);
  });

  it('uses the option picker gap', () => {
    expect(placeBelow(rect(100, 100), { width: 130, height: 90 }, viewport, 6)).toEqual({ left: 100, top: 130 });
  });

  it.each([
    ['fits above: above', rect(100, 500), { width: 264, height: 400 }, { left: 100, top: 92 }],
    ['fits neither, more room above: above, kept inside', rect(100, 500), { width: 264, height: 600 }, { left: 100, top: 8 }],
    ['fits neither, more room below: below, kept inside', rect(100, 200), { width: 264, height: 700 }, { left: 100, top: 92 }],
    ['no room above, room below: below', rect(100, 40), { width: 264, height: 300 }, { left: 100, top: 72 }],
  ])('properties panel: %s', (_name, anchor, size, expected) => {
    expect(placePreferAbove(anchor, size, viewport, 8)).toEqual(expected);
  });

  it.each([
    ['right-aligned under the button', rect(700, 50, 28, 28), { width: 210, height: 300 }, { left: 518, top: 86 }],
    ['kept inside the left edge', rect(20, 50, 28, 28), { width: 210, height: 300 }, { left: 8, top: 86 }],
  ])('filter popover: %s', (_name, anchor, size, expected) => {
    expect(placeBelowRightAligned(anchor, size, viewport, 8)).toEqual(expected);
  });
});
