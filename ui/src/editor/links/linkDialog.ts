// The small dialog that asks for a link's address: an input pre-filled with
// the current address, Apply, Remove (only for an existing link) and Cancel.
// It floats under its anchor; Enter applies, Escape or a press outside closes.
import { popupPlacement } from '../popup';
import { normalizeLinkAddress } from './linkAddress';

export const kLinkDialogWidth = 320;
const kAnchorGap = 8;

export interface LinkDialogRequest {
  anchor: { left: number; top: number; bottom: number };
  /** The address shown at first (the link's current one, or empty). */
  address: string;
  /** Whether the range already carries a link, which offers "Remove link". */
  canRemove: boolean;
  text(key: string): string;
  /** Called with the address to store; a blank entry never gets here. */
  apply(address: string): void;
  remove(): void;
  /**
   * Called once when the dialog goes away; `refocus` is false when a press
   * elsewhere closed it, so the focus stays where the press put it.
   */
  closed(refocus: boolean): void;
}

function button(label: string, className: string, action: () => void): HTMLButtonElement {
  const element = document.createElement('button');
  element.type = 'button';
  element.className = className;
  element.textContent = label;
  element.addEventListener('click', action);
  return element;
}

export class LinkDialog {
  readonly element: HTMLDivElement;
  private readonly input: HTMLInputElement;
  private open = true;

  constructor(private readonly request: LinkDialogRequest) {
    const { text } = request;
    this.element = document.createElement('div');
    this.element.className = 'editor-popup link-dialog';
    this.element.setAttribute('role', 'dialog');
    this.element.setAttribute('aria-label', text('editor.link'));
    this.input = document.createElement('input');
    this.input.className = 'text-input link-dialog-input';
    this.input.type = 'text';
    this.input.spellcheck = false;
    this.input.placeholder = 'https://';
    this.input.value = request.address;
    this.input.addEventListener('keydown', this.onKeyDown);

    const actions = document.createElement('div');
    actions.className = 'link-dialog-actions';
    if (request.canRemove)
      actions.append(button(text('editor.linkRemove'), 'link-dialog-remove', () => this.finish(() => request.remove())));
    // Cancel and Apply stay together at the right, below "Remove link" when the line is too short.
    const main = document.createElement('span');
    main.className = 'link-dialog-main';
    main.append(
      button(text('editor.linkCancel'), 'btn link-dialog-cancel', () => this.close()),
      button(text('editor.linkApply'), 'btn btn-primary link-dialog-apply', () => this.applyInput()),
    );
    actions.append(main);
    this.element.append(this.input, actions);
    document.body.appendChild(this.element);
    this.place();
    document.addEventListener('mousedown', this.onOutsidePress, true);
    window.addEventListener('resize', this.place);
    this.input.focus();
    this.input.select();
  }

  close(refocus = true): void {
    this.finish(() => undefined, refocus);
  }

  private applyInput(): void {
    const address = normalizeLinkAddress(this.input.value);
    if (address === null) {
      this.input.focus();
      return;
    }
    this.finish(() => this.request.apply(address));
  }

  /** Removes the dialog, then runs `action` and reports the close. */
  private finish(action: () => void, refocus = true): void {
    if (!this.open) return;
    this.open = false;
    document.removeEventListener('mousedown', this.onOutsidePress, true);
    window.removeEventListener('resize', this.place);
    this.element.remove();
    action();
    this.request.closed(refocus);
  }

  private readonly onKeyDown = (event: KeyboardEvent): void => {
    if (event.key === 'Enter' && !event.isComposing) {
      event.preventDefault();
      this.applyInput();
    } else if (event.key === 'Escape') {
      event.preventDefault();
      event.stopPropagation();
      this.close();
    }
  };

  private readonly onOutsidePress = (event: MouseEvent): void => {
    if (!this.element.contains(event.target as Node)) this.close(false);
  };

  private readonly place = (): void => {
    const { left, top } = popupPlacement(
      this.request.anchor,
      this.element.offsetHeight,
      { width: window.innerWidth, height: window.innerHeight },
      kLinkDialogWidth,
      kAnchorGap,
    );
    this.element.style.left = `${left}px`;
    this.element.style.top = `${top}px`;
  };
}
