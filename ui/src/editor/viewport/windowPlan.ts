// Which top-level blocks of a long document are laid out. Browsers spend time
// on every keystroke in proportion to the laid-out text of an editable
// element (the input method's view of it, the layout of its children), so a
// long document keeps only the blocks around the viewport and around the
// selection in layout; the others are hidden and stood in for by spacers of
// their measured height. Blocks are grouped into chunks so that the window
// moves now and then, not with every line.

/** A run of top-level block indices, `start` included, `end` excluded. */
export interface BlockRange {
  start: number;
  end: number;
}

/** Where the reader and the selection are, as top-level block indices. */
export interface WindowInput {
  childCount: number;
  /** The block at the middle of the viewport. */
  focus: number;
  anchor: number;
  head: number;
  /** A block that must be laid out for a moment (a jump is about to scroll to it), or null. */
  pin: number | null;
}

export const kChunkSize = 64;
/** Chunks laid out on each side of the chunk holding the viewport or an end of the selection. */
const kChunkMargin = 2;

export function chunkOf(index: number): number {
  return Math.floor(index / kChunkSize);
}

function around(index: number, childCount: number): BlockRange {
  const chunk = chunkOf(Math.min(Math.max(index, 0), childCount - 1));
  return {
    start: Math.max(0, (chunk - kChunkMargin) * kChunkSize),
    end: Math.min(childCount, (chunk + kChunkMargin + 1) * kChunkSize),
  };
}

/**
 * The blocks to lay out, in order and disjoint. Everything between the two
 * ends of the selection is included: the browser must see the selected text
 * when the selection is typed over, cut or dragged. Ranges less than a chunk
 * apart are joined, since a spacer for a few blocks saves nothing.
 */
export function planShownRanges(input: WindowInput): BlockRange[] {
  const { childCount } = input;
  if (childCount <= 0) return [];
  const ranges = [around(input.focus, childCount), around(input.anchor, childCount), around(input.head, childCount)];
  if (input.pin !== null) ranges.push(around(input.pin, childCount));
  const low = Math.min(input.anchor, input.head);
  const high = Math.max(input.anchor, input.head);
  if (high > low) ranges.push({ start: Math.max(0, low), end: Math.min(childCount, high + 1) });
  ranges.sort((a, b) => a.start - b.start);
  const merged: BlockRange[] = [];
  for (const range of ranges) {
    const last = merged.at(-1);
    if (last && range.start <= last.end + kChunkSize) last.end = Math.max(last.end, range.end);
    else merged.push({ ...range });
  }
  return merged;
}

export function sameRanges(a: readonly BlockRange[], b: readonly BlockRange[]): boolean {
  return a.length === b.length && a.every((range, i) => range.start === b[i]!.start && range.end === b[i]!.end);
}
