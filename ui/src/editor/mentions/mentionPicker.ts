// The "@" picker's pop-up: rows of candidates (status dot, label, project
// name), "No tasks found", a footer, keyboard and pointer choice, and its
// place under the caret (above it when the window bottom is too close).
import { CaretPopup, movedHighlight, popupFooter, popupPlacement, popupRow, popupRowText, type PopupPlacement } from '../popup';
import type { MentionCandidate } from './mentionOps';

export const kPickerWidth = 300;
export const kPickerMaxHeight = 300;

export { movedHighlight };

/** The picker's place for a caret rectangle (see `popupPlacement`). */
export function pickerPlacement(
  caret: { left: number; top: number; bottom: number },
  height: number,
  window: { width: number; height: number },
): PopupPlacement {
  return popupPlacement(caret, height, window, kPickerWidth);
}

export interface PickerCallbacks {
  choose(candidate: MentionCandidate): void;
  statusColor(candidate: MentionCandidate): string;
  text(key: string): string;
}

export class MentionPicker {
  readonly element: HTMLDivElement;
  private readonly popup = new CaretPopup('mention-picker', kPickerWidth);
  private readonly list: HTMLDivElement;
  private items: MentionCandidate[] = [];
  private highlight = 0;

  constructor(private readonly callbacks: PickerCallbacks) {
    this.element = this.popup.element;
    this.list = document.createElement('div');
    this.list.className = 'mention-picker-list';
    const { footer, hint, key } = popupFooter('mention-picker-footer');
    hint.textContent = callbacks.text('mentions.hint');
    key.textContent = 'esc';
    this.element.append(this.list, footer);
  }

  update(items: MentionCandidate[], caret: (() => DOMRect | null) | null | undefined): void {
    this.items = items;
    this.highlight = 0;
    this.render();
    this.popup.follow(caret);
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
    this.popup.destroy();
  }

  private render(): void {
    this.list.replaceChildren();
    if (this.items.length === 0) {
      const empty = document.createElement('div');
      empty.className = 'editor-popup-empty mention-picker-empty';
      empty.textContent = this.callbacks.text('mentions.noResults');
      this.list.append(empty);
      return;
    }
    this.items.forEach((item, index) => {
      const row = popupRow(
        'mention-picker-row',
        index === this.highlight,
        () => {
          if (this.highlight === index) return;
          this.highlight = index;
          this.render();
        },
        () => this.callbacks.choose(item),
      );
      row.setAttribute('data-task-id', item.id);
      const dot = document.createElement('span');
      dot.className = 'mention-picker-dot';
      dot.style.background = this.callbacks.statusColor(item);
      const text = popupRowText(
        { box: 'mention-picker-text', first: 'mention-picker-label', second: 'mention-picker-project' },
        item.label,
        item.projectName,
      );
      row.append(dot, text);
      this.list.append(row);
    });
    this.list.children[this.highlight]?.scrollIntoView({ block: 'nearest' });
  }
}
