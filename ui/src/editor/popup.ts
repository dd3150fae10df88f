// The editor's pop-ups that float at the caret (the "@" picker, the "/" menu)
// or at a selection (the link dialog): their place, the highlight that wraps
// around, and the element that follows the caret through scrolling and
// resizing.
import type { Node as PmNode } from '@tiptap/pm/model';
import type { SuggestionOptions, SuggestionProps } from '@tiptap/suggestion';
import './popup.css';

const kCaretGap = 6;
const kWindowMargin = 8;

export interface PopupPlacement {
  left: number;
  top: number;
}

/**
 * Where a pop-up of `width` goes for an anchor rectangle: `gap` px below it,
 * or above when it would overflow the window bottom and fits above; left edge
 * kept 8 px inside the window.
 */
export function popupPlacement(
  anchor: { left: number; top: number; bottom: number },
  height: number,
  window: { width: number; height: number },
  width: number,
  gap: number = kCaretGap,
): PopupPlacement {
  let top = anchor.bottom + gap;
  const above = anchor.top - gap - height;
  if (top + height > window.height && above >= 0) top = above;
  const maxLeft = window.width - width - kWindowMargin;
  const left = Math.max(kWindowMargin, Math.min(anchor.left, maxLeft));
  return { left, top };
}

/** The highlighted row after a move by `delta`, wrapping around. */
export function movedHighlight(index: number, delta: number, count: number): number {
  if (count === 0) return 0;
  return (((index + delta) % count) + count) % count;
}

/** A pop-up element in the page that keeps its place under the caret. */
export class CaretPopup {
  readonly element: HTMLDivElement;
  private caret: (() => DOMRect | null) | null = null;

  constructor(
    className: string,
    private readonly width: number,
  ) {
    this.element = document.createElement('div');
    this.element.className = `floating-panel editor-popup ${className}`;
    this.element.setAttribute('role', 'listbox');
    // Keeps the editor's focus and selection while the pointer chooses.
    this.element.addEventListener('mousedown', (event) => event.preventDefault());
    document.body.appendChild(this.element);
    window.addEventListener('scroll', this.place, true);
    window.addEventListener('resize', this.place);
  }

  /** Places the pop-up at this caret from now on. */
  follow(caret: (() => DOMRect | null) | null | undefined): void {
    this.caret = caret ?? null;
    this.place();
  }

  destroy(): void {
    window.removeEventListener('scroll', this.place, true);
    window.removeEventListener('resize', this.place);
    this.element.remove();
  }

  readonly place = (): void => {
    const rect = this.caret?.();
    if (!rect) return;
    const { left, top } = popupPlacement(
      rect,
      this.element.offsetHeight,
      { width: window.innerWidth, height: window.innerHeight },
      this.width,
    );
    this.element.style.left = `${left}px`;
    this.element.style.top = `${top}px`;
  };
}

/** The hint line at a pop-up's bottom: a text and the key that does it. */
export function popupFooter(className: string): { footer: HTMLDivElement; hint: HTMLSpanElement; key: HTMLElement } {
  const footer = document.createElement('div');
  footer.className = `editor-popup-footer ${className}`;
  const hint = document.createElement('span');
  const key = document.createElement('kbd');
  footer.append(hint, key);
  return { footer, hint, key };
}

/**
 * One choosable row: `hover` runs when the pointer moves onto it, `choose`
 * when it is pressed (the press does not take the editor's focus).
 */
export function popupRow(className: string, selected: boolean, hover: () => void, choose: () => void): HTMLDivElement {
  const row = document.createElement('div');
  row.className = `editor-popup-row ${className}`;
  row.setAttribute('role', 'option');
  row.setAttribute('aria-selected', String(selected));
  row.addEventListener('mousemove', hover);
  row.addEventListener('mousedown', (event) => {
    event.preventDefault();
    choose();
  });
  return row;
}

/**
 * Whether a trigger character typed at `from` opens its pop-up: at the start
 * of a block or after a space, even when marks split the text there.
 */
export function triggerAllowedAt(doc: PmNode, from: number): boolean {
  if (doc.resolve(from).parentOffset === 0) return true;
  const before = doc.textBetween(from - 1, from, '\n', '\ufffc');
  return before === ' ' || before === '\u00a0';
}

/** A row's two lines of text (a name and a muted line below), each with its class. */
export function popupRowText(
  classes: { box: string; first: string; second: string },
  first: string,
  second: string,
): HTMLSpanElement {
  const box = document.createElement('span');
  box.className = classes.box;
  const top = document.createElement('span');
  top.className = classes.first;
  top.textContent = first;
  const bottom = document.createElement('span');
  bottom.className = classes.second;
  bottom.textContent = second;
  box.append(top, bottom);
  return box;
}

/** A suggestion pop-up as the "@" picker and the "/" menu keep it from start to exit. */
export interface SuggestionView<Item> {
  update(props: SuggestionProps<Item, Item>): void;
  keyDown(event: KeyboardEvent): boolean;
  destroy(): void;
}

/**
 * The render hooks of a suggestion plugin around one view: each update brings
 * a command bound to the current trigger range, and a choice always goes to
 * the latest. Escape is the plugin's: it closes the view through onExit.
 */
export function suggestionRender<Item>(
  open: (choose: (item: Item) => void) => SuggestionView<Item>,
): NonNullable<SuggestionOptions<Item, Item>['render']> {
  return () => {
    let view: SuggestionView<Item> | null = null;
    let choose: (item: Item) => void = () => undefined;
    return {
      onStart: (props) => {
        choose = props.command;
        view = open((item) => choose(item));
        view.update(props);
      },
      onUpdate: (props) => {
        choose = props.command;
        view?.update(props);
      },
      onKeyDown: ({ event }) => view?.keyDown(event) ?? false,
      onExit: () => {
        view?.destroy();
        view = null;
      },
    };
  };
}
