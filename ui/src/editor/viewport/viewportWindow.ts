// Lays out only part of a long document: the top-level blocks around the
// viewport and around the selection (see windowPlan.ts). The others stay in
// the document and in the DOM but are hidden, and a spacer of their measured
// height stands in for each hidden run, so the scrollbar and the scroll offset
// stay as they would be. Short documents are left alone.
import { Extension, isMacOS } from '@tiptap/core';
import type { Node as PmNode } from '@tiptap/pm/model';
import { Plugin, PluginKey, Selection, TextSelection, type EditorState, type Transaction } from '@tiptap/pm/state';
import { Decoration, DecorationSet, type EditorView } from '@tiptap/pm/view';
import { scrollParentOf } from '../taskJump';
import { BlockHeights } from './blockHeights';
import { chunkOf, planShownRanges, sameRanges, type BlockRange } from './windowPlan';

/** Documents with fewer top-level blocks are laid out whole. */
const kWindowFrom = 2000;
/** Once on, the window stays on until the document shrinks this far below the threshold. */
const kWindowHysteresis = 0.9;
/** Heights of the laid-out blocks are read this long after the last change. */
const kMeasureDelayMs = 250;
/** A spacer is resized when its blocks' heights differ from it by more than this. */
const kSpacerTolerancePx = 48;
const kSpacerToleranceShare = 0.01;

const kSpacerClass = 'vw-gap';
/** Names the editor root in its own style rules. */
const kWindowAttribute = 'data-vw';

interface WindowState {
  active: boolean;
  /** The block at the middle of the viewport, as last reported by scrolling. */
  focus: number;
  pin: number | null;
  ranges: BlockRange[];
  decorations: DecorationSet;
}

interface WindowMeta {
  focus?: number;
  pin?: number;
  /** Block heights were forgotten (the width changed): the spacers are sized again. */
  remeasured?: boolean;
}

const kWindowKey = new PluginKey<WindowState>('viewportWindow');
const kInactive: WindowState = { active: false, focus: 0, pin: null, ranges: [], decorations: DecorationSet.empty };

function blockIndexAt(doc: PmNode, pos: number): number {
  const $pos = doc.resolve(Math.min(Math.max(pos, 0), doc.content.size));
  return Math.min($pos.index(0), doc.childCount - 1);
}

/** The index a block of the old document has after the change (the block now at its start). */
function mapBlockIndex(tr: Transaction, index: number): number {
  const before = tr.before;
  if (before.childCount === tr.doc.childCount) return Math.min(index, tr.doc.childCount - 1);
  let pos = 0;
  for (let i = 0; i < Math.min(index, before.childCount); i += 1) pos += before.child(i).nodeSize;
  return blockIndexAt(tr.doc, tr.mapping.map(pos, 1));
}

/** The hidden runs between the laid-out ranges. */
export function gapsBetween(ranges: readonly BlockRange[], childCount: number): BlockRange[] {
  const gaps: BlockRange[] = [];
  let next = 0;
  for (const range of ranges) {
    if (range.start > next) gaps.push({ start: next, end: range.start });
    next = range.end;
  }
  if (next < childCount) gaps.push({ start: next, end: childCount });
  return gaps;
}

/**
 * The rules that hide each run. A spacer comes before each run and the style
 * element after the last block, so block `i` of run `g` is child number
 * `i + g + 2` of the editor root.
 */
export function hidingRules(rootId: string, gaps: readonly BlockRange[]): string {
  return gaps
    .map(
      (gap, g) =>
        `[${kWindowAttribute}="${rootId}"] > :nth-child(n+${gap.start + g + 2}):nth-child(-n+${gap.end + g + 1}):not(.${kSpacerClass}) { display: none !important; }`,
    )
    .join('\n');
}

function spacerElement(gap: BlockRange, height: number): HTMLElement {
  const element = document.createElement('div');
  element.className = kSpacerClass;
  element.dataset.from = String(gap.start);
  element.dataset.to = String(gap.end);
  element.style.cssText = `height: ${height}px; margin: 0; padding: 0; border: 0;`;
  element.setAttribute('aria-hidden', 'true');
  return element;
}

function styleElement(rules: string): HTMLElement {
  const element = document.createElement('style');
  element.textContent = rules;
  return element;
}

/**
 * A spacer before each hidden run, as tall as its blocks were, and after the
 * last block the style element that hides the runs. Both are widgets: a
 * handful of them costs the view next to nothing, where a decoration on each
 * laid-out block would be compared with every block on each update.
 */
function windowDecorations(doc: PmNode, ranges: readonly BlockRange[], heights: BlockHeights, rootId: string): DecorationSet {
  const gaps = gapsBetween(ranges, doc.childCount);
  const decorations: Decoration[] = [];
  let gapIndex = 0;
  let height = 0;
  let gapPos = 0;
  doc.forEach((node, offset, index) => {
    const gap = gaps[gapIndex];
    if (!gap || index < gap.start) return;
    if (index === gap.start) {
      gapPos = offset;
      height = 0;
    }
    height += heights.heightOf(node, index);
    if (index === gap.end - 1) {
      const rounded = Math.round(height);
      const key = `${kSpacerClass}:${gap.start}:${gap.end}:${rounded}`;
      decorations.push(Decoration.widget(gapPos, () => spacerElement(gap, rounded), { side: -1, key, ignoreSelection: true }));
      gapIndex += 1;
    }
  });
  const rules = hidingRules(rootId, gaps);
  decorations.push(
    Decoration.widget(doc.content.size, () => styleElement(rules), { side: 1, key: `vw-style:${rules}`, ignoreSelection: true }),
  );
  return DecorationSet.create(doc, decorations);
}

/**
 * Whether every step changed text inside a single top-level block and the
 * number of blocks stayed: then the blocks keep their indices and the widgets
 * can simply be mapped.
 */
export function changesStayInsideBlocks(tr: Transaction): boolean {
  if (tr.before.childCount !== tr.doc.childCount) return false;
  return tr.steps.every((step, i) => {
    const doc = tr.docs[i]!;
    let inside = true;
    step.getMap().forEach((oldStart, oldEnd) => {
      const $start = doc.resolve(oldStart);
      inside &&= $start.depth >= 1 && oldEnd <= $start.end(1);
    });
    return inside;
  });
}

function selectionBlocks(state: EditorState): { anchor: number; head: number } {
  const { doc, selection } = state;
  return { anchor: blockIndexAt(doc, selection.anchor), head: blockIndexAt(doc, selection.head) };
}

interface WindowContext {
  threshold: number;
  heights: BlockHeights;
  rootId: string;
}

function nextWindow(tr: Transaction, previous: WindowState, state: EditorState, context: WindowContext): WindowState {
  const { threshold } = context;
  const { doc } = state;
  const from = previous.active ? threshold * kWindowHysteresis : threshold;
  if (doc.childCount < from) return previous.active ? kInactive : previous;
  const meta = tr.getMeta(kWindowKey) as WindowMeta | undefined;
  if (previous.active && !meta && !tr.docChanged && !tr.selectionSet) return previous;
  const blocks = selectionBlocks(state);
  let focus = blocks.head;
  let pin: number | null = null;
  if (previous.active) {
    focus = meta?.focus ?? (tr.docChanged ? mapBlockIndex(tr, previous.focus) : previous.focus);
    // A pin lasts until the reader scrolls.
    if (meta?.pin !== undefined) pin = meta.pin;
    else if (meta?.focus === undefined && previous.pin !== null) pin = tr.docChanged ? mapBlockIndex(tr, previous.pin) : previous.pin;
  }
  const ranges = planShownRanges({ childCount: doc.childCount, focus, pin, ...blocks });
  if (previous.active && !meta?.remeasured && sameRanges(ranges, previous.ranges)) {
    if (!tr.docChanged) return { ...previous, focus, pin };
    if (changesStayInsideBlocks(tr)) return { ...previous, focus, pin, decorations: previous.decorations.map(tr.mapping, doc) };
  }
  return { active: true, focus, pin, ranges, decorations: windowDecorations(doc, ranges, context.heights, context.rootId) };
}

function initialWindow(state: EditorState, context: WindowContext): WindowState {
  if (state.doc.childCount < context.threshold) return kInactive;
  const blocks = selectionBlocks(state);
  const ranges = planShownRanges({ childCount: state.doc.childCount, focus: blocks.head, pin: null, ...blocks });
  return {
    active: true,
    focus: blocks.head,
    pin: null,
    ranges,
    decorations: windowDecorations(state.doc, ranges, context.heights, context.rootId),
  };
}

function isWindowed(state: EditorState): boolean {
  return kWindowKey.getState(state)?.active === true;
}

/** The laid-out top-level blocks, or null when the whole document is. */
export function shownRanges(state: EditorState): readonly BlockRange[] | null {
  const current = kWindowKey.getState(state);
  return current?.active ? current.ranges : null;
}

/**
 * Lays out the block holding `pos` (until the reader scrolls) so that its
 * position can be measured; call before scrolling to a place the selection
 * is not at.
 */
export function showBlockAt(view: EditorView, pos: number): void {
  const current = kWindowKey.getState(view.state);
  if (!current?.active) return;
  const index = blockIndexAt(view.state.doc, pos);
  if (current.ranges.some((range) => index >= range.start && index < range.end)) return;
  view.dispatch(view.state.tr.setMeta(kWindowKey, { pin: index } satisfies WindowMeta).setMeta('addToHistory', false));
}

/** Reads the laid-out blocks' heights and the block in the middle of the viewport. */
class WindowView {
  private scroller: HTMLElement | Window | null = null;
  private measureTimer: ReturnType<typeof setTimeout> | undefined;
  private frame = 0;
  private scrollerFound = false;
  private readonly resizeObserver: ResizeObserver | null;
  private width = 0;

  constructor(
    private readonly view: EditorView,
    private readonly heights: BlockHeights,
  ) {
    this.resizeObserver = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(() => this.onResize());
    this.resizeObserver?.observe(view.dom);
    this.attachScroller();
    // A document loaded into a fresh view was windowed with estimates only.
    if (isWindowed(view.state)) this.frame = requestAnimationFrame(() => this.calibrate());
  }

  update(view: EditorView, previousState: EditorState): void {
    this.attachScroller();
    const current = kWindowKey.getState(view.state);
    if (!current?.active) return;
    clearTimeout(this.measureTimer);
    // A window just built was sized with estimates for blocks never laid
    // out: the blocks now shown are measured and the spacers corrected before
    // the frame is drawn. Later changes are measured once typing pauses.
    if (kWindowKey.getState(previousState)?.ranges !== current.ranges) {
      cancelAnimationFrame(this.frame);
      this.frame = requestAnimationFrame(() => this.calibrate());
    } else {
      this.measureTimer = setTimeout(() => this.calibrate(), kMeasureDelayMs);
    }
  }

  /** Measures the laid-out blocks and resizes spacers whose estimate is off. */
  private calibrate(): void {
    if (this.readLayout() === null) return;
    const { doc } = this.view.state;
    for (const element of this.view.dom.querySelectorAll<HTMLElement>(`:scope > .${kSpacerClass}`)) {
      const from = Number(element.dataset.from);
      const to = Number(element.dataset.to);
      let estimate = 0;
      for (let index = from; index < to && index < doc.childCount; index += 1) estimate += this.heights.heightOf(doc.child(index), index);
      const drawn = Number.parseFloat(element.style.height);
      if (Math.abs(estimate - drawn) > Math.max(kSpacerTolerancePx, drawn * kSpacerToleranceShare)) {
        this.dispatch({ remeasured: true });
        return;
      }
    }
  }

  destroy(): void {
    clearTimeout(this.measureTimer);
    cancelAnimationFrame(this.frame);
    this.resizeObserver?.disconnect();
    this.scroller?.removeEventListener('scroll', this.onScroll);
  }

  private attachScroller(): void {
    // Finding the scroll parent reads computed styles up the tree: done once
    // the editor is in the page, and again only if it was moved.
    if (this.scrollerFound && (!(this.scroller instanceof HTMLElement) || this.scroller.contains(this.view.dom))) return;
    this.scrollerFound = this.view.dom.isConnected;
    const scroller = scrollParentOf(this.view.dom) ?? window;
    if (scroller === this.scroller) return;
    this.scroller?.removeEventListener('scroll', this.onScroll);
    this.scroller = scroller;
    scroller.addEventListener('scroll', this.onScroll, { passive: true });
  }

  // Scroll events come before the frame is drawn, so the window has moved by
  // the time the newly scrolled-to blocks would show.
  private readonly onScroll = (): void => {
    const current = kWindowKey.getState(this.view.state);
    if (!current?.active) return;
    const focus = this.readLayout();
    if (focus !== null && chunkOf(focus) !== chunkOf(current.focus)) this.dispatch({ focus });
  };

  private onResize(): void {
    const width = this.view.dom.clientWidth;
    const changed = this.width !== 0 && width !== this.width;
    this.width = width;
    if (!changed || !isWindowed(this.view.state)) return;
    this.heights.clear();
    this.readLayout();
    this.dispatch({ remeasured: true });
  }

  private dispatch(meta: WindowMeta): void {
    if (this.view.isDestroyed) return;
    this.view.dispatch(this.view.state.tr.setMeta(kWindowKey, meta).setMeta('addToHistory', false));
  }

  /**
   * Records the height of every laid-out block (the distance to the next
   * laid-out element, so collapsed margins count once) and returns the block
   * at the middle of the viewport, estimated from the heights inside a spacer;
   * null while the DOM does not match the window.
   */
  private readLayout(): number | null {
    const current = kWindowKey.getState(this.view.state);
    if (!current?.active || this.view.isDestroyed) return null;
    const { doc } = this.view.state;
    const root = this.view.dom;
    const spacers = root.querySelectorAll<HTMLElement>(`:scope > .${kSpacerClass}`);
    const gaps = gapsBetween(current.ranges, doc.childCount);
    if (spacers.length !== gaps.length) return null;

    // The laid-out elements in document order with their block index; null
    // for a spacer.
    const laidOut: { element: HTMLElement; index: number | null }[] = [];
    let gapIndex = 0;
    for (const range of current.ranges) {
      while (gapIndex < gaps.length && gaps[gapIndex]!.start < range.start) {
        laidOut.push({ element: spacers[gapIndex]!, index: null });
        gapIndex += 1;
      }
      // Block i follows the spacers of the runs before it (see hidingRules).
      let element = root.children.item(range.start + gapIndex) as HTMLElement | null;
      for (let index = range.start; index < range.end; index += 1) {
        while (element?.classList.contains('ProseMirror-gapcursor')) element = element.nextElementSibling as HTMLElement | null;
        if (!element || element.classList.contains(kSpacerClass)) return null;
        laidOut.push({ element, index });
        element = element.nextElementSibling as HTMLElement | null;
      }
    }
    while (gapIndex < gaps.length) laidOut.push({ element: spacers[gapIndex++]!, index: null });

    const viewport =
      this.scroller instanceof HTMLElement ? this.scroller.getBoundingClientRect() : { top: 0, height: globalThis.innerHeight };
    const middle = viewport.top + viewport.height / 2;
    let focus: number | null = null;
    const rects = laidOut.map(({ element }) => element.getBoundingClientRect());
    laidOut.forEach(({ element, index }, i) => {
      const rect = rects[i]!;
      if (index === null) {
        if (focus === null && middle < rect.bottom) {
          focus = this.blockInSpacer(doc, Number(element.dataset.from), Number(element.dataset.to), middle - rect.top);
        }
        return;
      }
      if (focus === null && middle < rect.bottom) focus = index;
      const next = rects[i + 1];
      this.heights.record(doc.child(index), index, next ? next.top - rect.top : rect.height);
    });
    return focus ?? doc.childCount - 1;
  }

  private blockInSpacer(doc: PmNode, from: number, to: number, offset: number): number {
    let covered = 0;
    for (let index = from; index < to; index += 1) {
      covered += this.heights.heightOf(doc.child(index), index);
      if (covered > offset) return index;
    }
    return Math.max(from, to - 1);
  }
}

/** The plugin alone; `from` is the number of top-level blocks from which a document is windowed. */
export function viewportWindowPlugin(from: number = kWindowFrom): Plugin<WindowState> {
  const heights = new BlockHeights();
  const context: WindowContext = { threshold: from, heights, rootId: Math.random().toString(36).slice(2, 10) };
  return new Plugin<WindowState>({
    key: kWindowKey,
    state: {
      init: (_, state) => initialWindow(state, context),
      apply: (tr, previous, _old, state) => nextWindow(tr, previous, state, context),
    },
    props: {
      decorations: (state) => kWindowKey.getState(state)?.decorations,
      attributes: (state): Record<string, string> => (isWindowed(state) ? { [kWindowAttribute]: context.rootId } : {}),
    },
    view: (view) => new WindowView(view, heights),
  });
}

/**
 * Only Chromium's engine (the browser, and the web view on Windows) is known
 * to edit well around hidden blocks. WebKitGTK, the Linux window's engine,
 * stops answering once a click places the caret in such a document, so
 * there long documents are laid out whole, as before.
 */
function windowingWorks(): boolean {
  return typeof navigator !== 'undefined' && /Chrome\//.test(navigator.userAgent);
}

export interface ViewportWindowOptions {
  /** The number of top-level blocks from which a document is windowed. */
  from: number;
}

export const ViewportWindow = Extension.create<ViewportWindowOptions>({
  name: 'viewportWindow',

  addOptions() {
    return { from: kWindowFrom };
  },

  addProseMirrorPlugins() {
    return windowingWorks() ? [viewportWindowPlugin(this.options.from)] : [];
  },

  // The browser's own document start and end would stop at the first or last
  // laid-out block; the editor moves there itself.
  addKeyboardShortcuts() {
    const jump = (toEnd: boolean, extend: boolean) => () => {
      const { state, view } = this.editor;
      if (!isWindowed(state)) return false;
      const target = toEnd ? Selection.atEnd(state.doc) : Selection.atStart(state.doc);
      const selection = extend ? TextSelection.between(state.selection.$anchor, target.$head) : target;
      view.dispatch(state.tr.setSelection(selection).scrollIntoView());
      return true;
    };
    const keys: Record<string, () => boolean> = {
      'Mod-Home': jump(false, false),
      'Mod-End': jump(true, false),
      'Shift-Mod-Home': jump(false, true),
      'Shift-Mod-End': jump(true, true),
    };
    if (isMacOS()) {
      keys['Mod-ArrowUp'] = jump(false, false);
      keys['Mod-ArrowDown'] = jump(true, false);
      keys['Shift-Mod-ArrowUp'] = jump(false, true);
      keys['Shift-Mod-ArrowDown'] = jump(true, true);
    }
    return keys;
  },
});
