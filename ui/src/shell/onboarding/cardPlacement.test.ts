import { describe, expect, it } from 'vitest';
import { cardSide, cardWidth, kAssumedCard, placeCard, spotlightBox, visiblePart, type Box, type Size } from './cardPlacement';

const wide: Size = { width: 1280, height: 832 };
const narrow: Size = { width: 420, height: 760 };
const box = (left: number, top: number, right: number, bottom: number): Box => ({ left, top, right, bottom });

describe('placeCard', () => {
  it.each<[string, Box, Size, Size, ReturnType<typeof placeCard>]>([
    ['below a sidebar button, left edges aligned', box(12, 100, 250, 132), wide, kAssumedCard, { side: 'below', left: 12, top: 146 }],
    ['above a target near the bottom', box(500, 700, 600, 740), wide, kAssumedCard, { side: 'above', left: 500, top: 496 }],
    ['above, ending the gap above the target for a taller card', box(500, 700, 600, 740), wide, { width: 340, height: 230 }, { side: 'above', left: 500, top: 456 }],
    ['right of a tall target with room beside it', box(300, 10, 900, 820), wide, kAssumedCard, { side: 'right', left: 914, top: 10 }],
    ['left of a tall, wide target, pulled 8 px inside the window', box(300, 10, 1000, 820), wide, kAssumedCard, { side: 'left', left: 8, top: 10 }],
    ['below but kept 8 px from the right edge', box(1100, 100, 1270, 130), wide, kAssumedCard, { side: 'below', left: 932, top: 144 }],
    ['a tall card beside its target is pulled up to stay inside', box(300, 150, 900, 830), wide, { width: 340, height: 700 }, { side: 'right', left: 914, top: 124 }],
    ['over the editor of a narrow window', box(0, 60, 420, 760), narrow, kAssumedCard, { side: 'left', left: 8, top: 60 }],
  ])('%s', (_name, target, window, card, expected) => {
    expect(placeCard(target, window, card)).toEqual(expected);
  });
});

describe('cardSide', () => {
  it.each<[string, Box, string]>([
    ['206 px below is not enough', box(500, 600, 600, 626), 'above'],
    ['207 px below is', box(500, 600, 600, 625), 'below'],
    ['206 px above is not enough either', box(500, 206, 600, 700), 'right'],
    ['356 px to the right is not enough', box(100, 100, 924, 700), 'left'],
    ['357 px is', box(100, 100, 923, 700), 'right'],
  ])('%s', (_name, target, side) => {
    expect(cardSide(target, wide)).toBe(side);
  });
});

describe('card and highlight boxes', () => {
  it('the card is 340 px wide, or 92 % of a window too narrow for it', () => {
    expect([cardWidth(wide), cardWidth(narrow), cardWidth({ width: 300, height: 600 })]).toEqual([340, 340, 276]);
  });

  it('keeps the visible part of a target, and nothing of one scrolled out of the window', () => {
    expect(visiblePart(box(-20, -10, 200, 900), wide)).toEqual(box(0, 0, 200, 832));
    expect(visiblePart(box(100, 900, 200, 950), wide)).toBeNull();
    expect(visiblePart(box(-300, 100, -10, 200), wide)).toBeNull();
  });

  it('grows the target by 6 px each side and keeps the outline inside the window', () => {
    expect(spotlightBox(box(100, 100, 200, 140), wide)).toEqual(box(94, 94, 206, 146));
    expect(spotlightBox(box(0, 3, 1280, 832), wide)).toEqual(box(2, 2, 1278, 830));
  });
});
