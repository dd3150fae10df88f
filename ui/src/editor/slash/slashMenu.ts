// The "/" menu's pop-up: the rows of the filtered commands or of an open
// submenu, "No commands", the footer hint, keys and pointer choice, and its
// place under the caret (above it when the window bottom is too close).
import { CaretPopup, movedHighlight, popupFooter, popupRow, popupRowText } from '../popup';
import {
  backToMain,
  stateForQuery,
  visibleEntries,
  type SlashEntry,
  type SlashIcon,
  type SlashMenuState,
} from './slashMenuModel';

export const kSlashMenuWidth = 264;

export interface SlashMenuCallbacks<E extends SlashEntry> {
  /** Carries out an entry that has no submenu. */
  choose(entry: E): void;
  text(key: string): string;
}

function isPrintable(event: KeyboardEvent): boolean {
  return event.key.length === 1 && !event.ctrlKey && !event.metaKey && !event.altKey;
}

function iconElement(icon: SlashIcon): HTMLSpanElement {
  const element = document.createElement('span');
  element.className = 'slash-menu-icon';
  if (icon.kind === 'glyph') {
    element.textContent = icon.glyph;
  } else if (icon.kind === 'textColor') {
    element.textContent = 'A';
    element.classList.add('is-color');
    if (icon.color) element.style.color = icon.color;
  } else {
    element.classList.add('is-color');
    const swatch = document.createElement('span');
    swatch.className = 'slash-menu-swatch';
    if (icon.color) swatch.style.background = icon.color;
    else swatch.classList.add('is-none');
    element.append(swatch);
  }
  return element;
}

export class SlashMenu<E extends SlashEntry> {
  readonly element: HTMLDivElement;
  private readonly popup = new CaretPopup('slash-menu', kSlashMenuWidth);
  private readonly header: HTMLDivElement;
  private readonly list: HTMLDivElement;
  private readonly footerHint: HTMLSpanElement;
  private readonly footerKey: HTMLElement;
  private state: SlashMenuState | null = null;

  constructor(
    private readonly main: readonly E[],
    private readonly callbacks: SlashMenuCallbacks<E>,
  ) {
    this.element = this.popup.element;
    this.header = document.createElement('div');
    this.header.className = 'slash-menu-header';
    this.list = document.createElement('div');
    this.list.className = 'slash-menu-list';
    const { footer, hint, key } = popupFooter('slash-menu-footer');
    this.footerHint = hint;
    this.footerKey = key;
    this.element.append(this.header, this.list, footer);
  }

  /** A new query starts over in the main list (or the submenu that opens by itself); the same one only moves the menu. */
  update(query: string, caret: (() => DOMRect | null) | null | undefined): void {
    if (this.state?.query !== query) {
      this.state = stateForQuery(this.main, query);
      this.render();
    }
    this.popup.follow(caret);
  }

  /** Handles a key while open; true when the key was the menu's. */
  keyDown(event: KeyboardEvent): boolean {
    const state = this.state;
    if (!state) return false;
    const entries = visibleEntries(this.main, state);
    if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
      this.setState({ ...state, highlight: movedHighlight(state.highlight, event.key === 'ArrowDown' ? 1 : -1, entries.length) });
      return true;
    }
    if (event.key === 'Enter') {
      const entry = entries[state.highlight];
      if (!entry) return false;
      this.pick(entry);
      return true;
    }
    if (state.submenu === null) return false;
    if (event.key === 'Backspace') {
      this.setState(backToMain(this.main, state));
      return true;
    }
    // Inside a submenu the query stays as it is.
    return isPrintable(event);
  }

  destroy(): void {
    this.popup.destroy();
  }

  private pick(entry: E): void {
    if (entry.submenu) this.setState({ ...this.state!, submenu: entry.id, highlight: 0 });
    else this.callbacks.choose(entry);
  }

  private setState(state: SlashMenuState): void {
    this.state = state;
    this.render();
  }

  private render(): void {
    const state = this.state;
    if (!state) return;
    const entries = visibleEntries(this.main, state);
    const submenu = state.submenu === null ? null : this.main.find((entry) => entry.id === state.submenu);
    this.element.classList.toggle('in-submenu', submenu !== null);
    this.header.hidden = !submenu;
    this.header.textContent = submenu?.title ?? '';
    this.footerHint.textContent = this.callbacks.text(submenu ? 'slashMenu.back' : 'slashMenu.closeMenu');
    this.footerKey.textContent = submenu ? '⌫' : 'esc';
    this.list.replaceChildren();
    if (entries.length === 0) {
      const empty = document.createElement('div');
      empty.className = 'editor-popup-empty slash-menu-empty';
      empty.textContent = this.callbacks.text('slashMenu.noCommands');
      this.list.append(empty);
      return;
    }
    entries.forEach((entry, index) => {
      const row = popupRow(
        'slash-menu-row',
        index === state.highlight,
        () => {
          if (this.state?.highlight !== index) this.setState({ ...this.state!, highlight: index });
        },
        () => this.pick(entry),
      );
      row.setAttribute('data-command', entry.id);
      const text = popupRowText(
        { box: 'slash-menu-text', first: 'slash-menu-title', second: 'slash-menu-description' },
        entry.title,
        entry.description,
      );
      row.append(iconElement(entry.icon), text);
      if (entry.submenu) {
        const more = document.createElement('span');
        more.className = 'slash-menu-more';
        more.textContent = '›';
        row.append(more);
      }
      this.list.append(row);
    });
    this.list.children[state.highlight]?.scrollIntoView({ block: 'nearest' });
  }
}
