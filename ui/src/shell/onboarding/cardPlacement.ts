// Where the tour draws its highlight box and its card around a target element.
// Pure geometry in window coordinates; the overlay measures and draws.
import type { Rect, Size } from '../../common/popovers/placement';

/** A box in window coordinates. */
export type Box = Rect;
export type { Size };

export type CardSide = 'below' | 'above' | 'right' | 'left';

/** The size the placement rule assumes for the card. */
export const kAssumedCard: Size = { width: 340, height: 190 };
export const kCardGap = 14;
export const kWindowMargin = 8;
/** How much larger than its target the highlight box is, on each side. */
export const kSpotlightPadding = 6;
/** The highlight's outline is drawn outside its box: keep that much inside the window. */
export const kOutlineWidth = 2;

// The assumed card plus its gap, with 2 px to spare.
const kRoomAboveOrBelow = kAssumedCard.height + kCardGap + 2;
const kRoomBeside = kAssumedCard.width + kCardGap + 2;

/** The card's width: 340 px, or 92 % of a window too narrow for that. */
export function cardWidth(window: Size): number {
  return Math.min(kAssumedCard.width, Math.floor(window.width * 0.92));
}

/** The part of `target` inside the window, or null when none of it is. */
export function visiblePart(target: Box, window: Size): Box | null {
  const box = {
    left: Math.max(0, target.left),
    top: Math.max(0, target.top),
    right: Math.min(window.width, target.right),
    bottom: Math.min(window.height, target.bottom),
  };
  return box.right > box.left && box.bottom > box.top ? box : null;
}

/** The highlight box: the target grown by the padding, its outline kept inside the window. */
export function spotlightBox(target: Box, window: Size): Box {
  return {
    left: Math.max(kOutlineWidth, target.left - kSpotlightPadding),
    top: Math.max(kOutlineWidth, target.top - kSpotlightPadding),
    right: Math.min(window.width - kOutlineWidth, target.right + kSpotlightPadding),
    bottom: Math.min(window.height - kOutlineWidth, target.bottom + kSpotlightPadding),
  };
}

/** Below the target when the room allows, else above, else to its right, else to its left. */
export function cardSide(target: Box, window: Size): CardSide {
  if (window.height - target.bottom > kRoomAboveOrBelow) return 'below';
  if (target.top > kRoomAboveOrBelow) return 'above';
  if (window.width - target.right > kRoomBeside) return 'right';
  return 'left';
}

function clamp(value: number, size: number, extent: number): number {
  return Math.max(kWindowMargin, Math.min(value, extent - kWindowMargin - size));
}

/**
 * The card's top-left corner beside `target`, `kCardGap` away on the side
 * `cardSide` picks, kept 8 px inside the window. `card` is the card's actual
 * size, so that a card above its target ends the gap above it.
 */
export function placeCard(target: Box, window: Size, card: Size): { side: CardSide; left: number; top: number } {
  const side = cardSide(target, window);
  let left = target.left;
  let top = target.top;
  if (side === 'below') top = target.bottom + kCardGap;
  else if (side === 'above') top = target.top - kCardGap - card.height;
  else if (side === 'right') left = target.right + kCardGap;
  else left = target.left - kCardGap - card.width;
  return { side, left: clamp(left, card.width, window.width), top: clamp(top, card.height, window.height) };
}
