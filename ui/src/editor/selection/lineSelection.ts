// Line selection from the gutter: a click in the strip left of the text
// selects the visual line at that height in the nearest text block; a double
// click there selects the whole block.
import type { Editor } from '@tiptap/core';
import type { Node as PMNode } from '@tiptap/pm/model';
import { TextSelection } from '@tiptap/pm/state';
import type { EditorView } from '@tiptap/pm/view';

/** Width of the strip left of the text that takes line clicks. */
export const kGutterWidth = 48;
/** A press that moved further than this before its release was a drag. */
export const kDragThreshold = 5;
/** A position's box counts as on the clicked line within this distance. */
const kLineSlack = 2;

export interface VerticalBox {
  top: number;
  bottom: number;
}

/** The screen box of a position: side -1 the character before it, 1 the one after. */
export type BoxAt = (pos: number, side: -1 | 1) => VerticalBox;

/** The first position in `lo..hi` where `test` holds, `hi + 1` when none; `test` must be monotone. */
function firstWhere(lo: number, hi: number, test: (pos: number) => boolean): number {
  let low = lo;
  let high = hi + 1;
  while (low < high) {
    const mid = (low + high) >> 1;
    if (test(mid)) high = mid;
    else low = mid + 1;
  }
  return low;
}

/**
 * The start and end positions of the visual line at height `y` inside the
 * text block content `from..to`, by binary search over positions whose box
 * spans `y` (±2 px). A height between two lines, or above or below the text,
 * takes the nearer line.
 */
export function lineRangeAt(
  from: number,
  to: number,
  y: number,
  boxAt: BoxAt,
  retry = true,
): { from: number; to: number } {
  const start = firstWhere(from, to, (pos) => boxAt(pos, 1).bottom >= y - kLineSlack);
  const end = firstWhere(from, to, (pos) => boxAt(pos, -1).top > y + kLineSlack) - 1;
  const spans = (box: VerticalBox) => box.top <= y + kLineSlack && box.bottom >= y - kLineSlack;
  // A wrap point alone passes both searches, as the end of one line and the start of the next.
  if (start <= end && (spans(boxAt(start, 1)) || spans(boxAt(end, -1)))) return { from: start, to: end };
  const caret = Math.min(start, to);
  if (!retry) return { from: caret, to: caret };
  // No position spans y: aim again at the middle of the nearer neighbouring line.
  const below = start <= to ? boxAt(start, 1) : null;
  const above = end >= from ? boxAt(end, -1) : null;
  const nearer = below && (!above || below.top - y < y - above.bottom) ? below : above;
  if (!nearer) return { from: caret, to: caret };
  return lineRangeAt(from, to, (nearer.top + nearer.bottom) / 2, boxAt, false);
}

/** Index of the child whose vertical extent is nearest to `y`, children being ordered top to bottom. */
export function nearestIndex(count: number, y: number, extentOf: (index: number) => VerticalBox | null): number {
  let low = 0;
  let high = count - 1;
  while (low < high) {
    const mid = (low + high) >> 1;
    const box = extentOf(mid);
    if (box && box.bottom < y) low = mid + 1;
    else high = mid;
  }
  let best = low;
  let bestDistance = Infinity;
  for (const index of [low - 1, low, low + 1]) {
    if (index < 0 || index >= count) continue;
    const box = extentOf(index);
    if (!box) continue;
    const distance = y < box.top ? box.top - y : y > box.bottom ? y - box.bottom : 0;
    if (distance < bestDistance) {
      best = index;
      bestDistance = distance;
    }
  }
  return best;
}

function extentOf(view: EditorView, pos: number): VerticalBox | null {
  const dom = view.nodeDOM(pos);
  if (!(dom instanceof HTMLElement)) return null;
  const rect = dom.getBoundingClientRect();
  return { top: rect.top, bottom: rect.bottom };
}

/** The content range of the text block nearest to height `y`, or null in a document without text blocks. */
export function textBlockAt(view: EditorView, y: number): { from: number; to: number } | null {
  let parent: PMNode = view.state.doc;
  let contentStart = 0;
  for (;;) {
    const offsets: number[] = [];
    parent.forEach((_child, offset) => offsets.push(offset));
    if (offsets.length === 0) return null;
    const index = nearestIndex(offsets.length, y, (i) => extentOf(view, contentStart + offsets[i]!));
    const child = parent.child(index);
    const pos = contentStart + offsets[index]!;
    if (child.isTextblock) return { from: pos + 1, to: pos + 1 + child.content.size };
    if (child.isLeaf || child.childCount === 0) return null;
    parent = child;
    contentStart = pos + 1;
  }
}

/**
 * Whether a press at this point is in the line gutter left of the editor's
 * text. The strip is the holder's own padding, so a press on anything drawn
 * there (a checkbox, a table, a task mark, a picture's handle) is not one.
 */
export function inGutter(view: EditorView, clientX: number, target: EventTarget | null, holder: Element): boolean {
  if (target !== holder) return false;
  const left = view.dom.getBoundingClientRect().left;
  return clientX < left && clientX >= left - kGutterWidth;
}

/** Selects the visual line at height `y` (the whole block when `wholeBlock`) and focuses the editor. */
export function selectLineAt(editor: Editor, y: number, wholeBlock: boolean): boolean {
  const { view } = editor;
  const block = textBlockAt(view, y);
  if (!block) return false;
  const range = wholeBlock
    ? block
    : lineRangeAt(block.from, block.to, y, (pos, side) => {
        const rect = view.coordsAtPos(pos, side);
        return { top: rect.top, bottom: rect.bottom };
      });
  view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, range.from, range.to)));
  view.focus();
  return true;
}
