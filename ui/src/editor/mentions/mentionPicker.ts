// The "@" picker's pop-up: rows of candidates (status dot, label, project
// name), "No tasks found", a footer, keyboard and pointer choice, and its
// place under the caret (above it when the window bottom is too close).
import type { MentionCandidate } from './mentionOps';

export const kPickerWidth = 300;
export const kPickerMaxHeight = 300;
const kCaretGap = 6;
const kWindowMargin = 8;

export interface PickerPlacement {
  left: number;
  top: number;
}

/**
 * Where a pop-up of `width` goes for a caret rectangle: `gap` px (6) below it,
 * or above when it would overflow the window bottom and fits above; left edge
 * kept 8 px inside the window. The editor's other pop-ups share this rule.
 */
export function pickerPlacement(
  caret: { left: number; top: number; bottom: number },
  height: number,
  window: { width: number; height: number },
  width: number = kPickerWidth,
  gap: number = kCaretGap,
): PickerPlacement {
  let top = caret.bottom + gap;
  const above = caret.top - gap - height;
  if (top + height > window.height && above >= 0) top = above;
  const maxLeft = window.width - width - kWindowMargin;
  const left = Math.max(kWindowMargin, Math.min(caret.left, maxLeft));
  return { left, top };
}

/** The highlighted row after a move by `delta`, wrapping around. */
export function movedHighlight(index: number, delta: number, count: number): number {
  if (count === 0) return 0;
  return (((index + delta) % count) + count) % count;
}

export interface PickerCallbacks {
  choose(candidate: MentionCandidate): void;
  statusColor(candidate: MentionCandidate): string;
  text(key: string): string;
}

export class MentionPicker {
  readonly element: HTMLDivElement;
  private readonly list: HTMLDivElement;
  private items: MentionCandidate[] = [];
  private highlight = 0;
  private caret: (() => DOMRect | null) | null = null;

  constructor(private readonly callbacks: PickerCallbacks) {
    this.element = document.createElement('div');
    this.element.className = 'mention-picker';
    this.element.setAttribute('role', 'listbox');
    this.list = document.createElement('div');
    this.list.className = 'mention-picker-list';
    const footer = document.createElement('div');
    footer.className = 'mention-picker-footer';
    const hint = document.createElement('span');
    hint.textContent = callbacks.text('mentions.hint');
    const esc = document.createElement('kbd');
    esc.textContent = 'esc';
    footer.append(hint, esc);
    this.element.append(this.list, footer);
    // Keeps the editor's focus and selection while the pointer chooses.
    this.element.addEventListener('mousedown', (event) => event.preventDefault());
    document.body.appendChild(this.element);
    window.addEventListener('scroll', this.place, true);
    window.addEventListener('resize', this.place);
  }

  update(items: MentionCandidate[], caret: (() => DOMRect | null) | null | undefined): void {
    this.items = items;
    this.highlight = 0;
    this.caret = caret ?? null;
    this.render();
    this.place();
  }

  /** Handles a key while open; true when the key was the picker's. */
  keyDown(event: KeyboardEvent): boolean {
    if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
      this.highlight = movedHighlight(this.highlight, event.key === 'ArrowDown' ? 1 : -1, this.items.length);
      this.render();
      return true;
    }
    if (event.key === 'Enter') {
      const item = this.items[this.highlight];
      if (item) this.callbacks.choose(item);
      return true;
    }
    return false;
  }

  destroy(): void {
    window.removeEventListener('scroll', this.place, true);
    window.removeEventListener('resize', this.place);
    this.element.remove();
  }

  private render(): void {
    this.list.replaceChildren();
    if (this.items.length === 0) {
      const empty = document.createElement('div');
      empty.className = 'mention-picker-empty';
      empty.textContent = this.callbacks.text('mentions.noResults');
      this.list.append(empty);
      return;
    }
    this.items.forEach((item, index) => {
      const row = document.createElement('div');
      row.className = 'mention-picker-row';
      row.setAttribute('role', 'option');
      row.setAttribute('data-task-id', item.id);
      row.setAttribute('aria-selected', String(index === this.highlight));
      const dot = document.createElement('span');
      dot.className = 'mention-picker-dot';
      dot.style.background = this.callbacks.statusColor(item);
      const text = document.createElement('span');
      text.className = 'mention-picker-text';
      const label = document.createElement('span');
      label.className = 'mention-picker-label';
      label.textContent = item.label;
      const project = document.createElement('span');
      project.className = 'mention-picker-project';
      project.textContent = item.projectName;
      text.append(label, project);
      row.append(dot, text);
      row.addEventListener('mousemove', () => {
        if (this.highlight === index) return;
        this.highlight = index;
        this.render();
      });
      row.addEventListener('mousedown', (event) => {
        event.preventDefault();
        this.callbacks.choose(item);
      });
      this.list.append(row);
    });
    this.list.children[this.highlight]?.scrollIntoView({ block: 'nearest' });
  }

  private readonly place = (): void => {
    const rect = this.caret?.();
    if (!rect) return;
    const { left, top } = pickerPlacement(rect, this.element.offsetHeight, {
      width: window.innerWidth,
      height: window.innerHeight,
    });
    this.element.style.left = `${left}px`;
    this.element.style.top = `${top}px`;
  };
}
