// How the editor draws a callout: its icon as a button beside the blocks
// (outside the editable content), which opens a grid of icons to choose from.
import type { Node as ProseMirrorNode } from '@tiptap/pm/model';
import type { EditorView, NodeView, ViewMutationRecord } from '@tiptap/pm/view';
import { CaretPopup } from '../popup';
import { calloutIconChange, kCalloutIcons, kDefaultCalloutEmoji } from './calloutIcons';

const kPickerWidth = 156;

export class CalloutView implements NodeView {
  readonly dom: HTMLElement;
  readonly contentDOM: HTMLElement;
  private readonly icon: HTMLButtonElement;
  private picker: CaretPopup | null = null;

  constructor(
    private node: ProseMirrorNode,
    private readonly view: EditorView,
    private readonly getPos: () => number | undefined,
    private readonly title: string,
  ) {
    this.dom = document.createElement('div');
    this.dom.className = 'editor-callout';
    this.dom.dataset.type = 'callout';
    this.icon = this.dom.appendChild(document.createElement('button'));
    this.icon.type = 'button';
    this.icon.className = 'editor-callout-emoji';
    this.icon.contentEditable = 'false';
    if (title) {
      this.icon.title = title;
      this.icon.setAttribute('aria-label', title);
    }
    this.icon.addEventListener('mousedown', (event) => event.preventDefault());
    this.icon.addEventListener('click', () => (this.picker ? this.closePicker() : this.openPicker()));
    this.contentDOM = this.dom.appendChild(document.createElement('div'));
    this.contentDOM.className = 'editor-callout-body';
    this.render();
  }

  update(node: ProseMirrorNode): boolean {
    if (node.type !== this.node.type) return false;
    this.node = node;
    this.render();
    return true;
  }

  stopEvent(event: Event): boolean {
    return event.target instanceof globalThis.Node && this.icon.contains(event.target);
  }

  ignoreMutation(mutation: ViewMutationRecord): boolean {
    return mutation.type !== 'selection' && mutation.target !== this.contentDOM && !this.contentDOM.contains(mutation.target);
  }

  destroy(): void {
    this.closePicker();
  }

  private render(): void {
    const emoji = (this.node.attrs.emoji as string | null) || kDefaultCalloutEmoji;
    this.dom.dataset.emoji = emoji;
    this.icon.textContent = emoji;
  }

  private openPicker(): void {
    if (!this.view.editable) return;
    const picker = new CaretPopup('editor-callout-icons', kPickerWidth);
    picker.element.setAttribute('aria-label', this.title);
    for (const emoji of kCalloutIcons) {
      const option = picker.element.appendChild(document.createElement('button'));
      option.type = 'button';
      option.className = 'editor-callout-icon';
      option.textContent = emoji;
      option.setAttribute('role', 'option');
      option.setAttribute('aria-selected', String(emoji === this.node.attrs.emoji));
      option.addEventListener('click', () => this.choose(emoji));
    }
    this.picker = picker;
    picker.follow(() => this.icon.getBoundingClientRect());
    document.addEventListener('mousedown', this.closeOnOutside, true);
    document.addEventListener('keydown', this.closeOnEscape, true);
  }

  private closePicker(): void {
    if (!this.picker) return;
    this.picker.destroy();
    this.picker = null;
    document.removeEventListener('mousedown', this.closeOnOutside, true);
    document.removeEventListener('keydown', this.closeOnEscape, true);
  }

  private choose(emoji: string): void {
    const pos = this.getPos();
    this.closePicker();
    if (pos === undefined) return;
    const tr = calloutIconChange(this.view.state, pos, emoji);
    if (tr) this.view.dispatch(tr);
    this.view.focus();
  }

  private readonly closeOnOutside = (event: MouseEvent): void => {
    const target = event.target;
    if (!(target instanceof globalThis.Node)) return;
    if (this.picker?.element.contains(target) || this.icon.contains(target)) return;
    this.closePicker();
  };

  private readonly closeOnEscape = (event: KeyboardEvent): void => {
    if (event.key !== 'Escape') return;
    event.preventDefault();
    event.stopPropagation();
    this.closePicker();
  };
}
