// How the editor draws an image node: the picture at its stored size, and,
// while the node is selected, eight handles that resize it. The drag shows
// the new size at once and stores it as whole pixels when the pointer lets go.
import type { Node as ProseMirrorNode } from '@tiptap/pm/model';
import { NodeSelection } from '@tiptap/pm/state';
import type { EditorView, NodeView, ViewMutationRecord } from '@tiptap/pm/view';
import { displaySource } from './imageSources';
import { kResizeHandles, resizedSize, startingSize, type ResizeHandle, type Size } from './imageResize';
import './images.css';

interface Drag {
  handle: ResizeHandle;
  pointerId: number;
  startX: number;
  startY: number;
  start: Size;
  size: Size;
}

function storedSize(node: ProseMirrorNode): { width: number | null; height: number | null } {
  const { width, height } = node.attrs as { width?: unknown; height?: unknown };
  const positive = (value: unknown) => (typeof value === 'number' && value > 0 ? value : null);
  return { width: positive(width), height: positive(height) };
}

export class ResizableImageView implements NodeView {
  readonly dom: HTMLElement;
  private readonly frame: HTMLElement;
  private readonly image: HTMLImageElement;
  private readonly badge: HTMLElement;
  private drag: Drag | null = null;

  constructor(
    private node: ProseMirrorNode,
    private readonly view: EditorView,
    private readonly getPos: () => number | undefined,
    handleTitle: string | null,
  ) {
    this.dom = document.createElement('div');
    this.dom.className = 'editor-image';
    this.frame = this.dom.appendChild(document.createElement('span'));
    this.frame.className = 'editor-image-frame';
    this.image = this.frame.appendChild(document.createElement('img'));
    this.image.draggable = false;
    for (const handle of kResizeHandles) {
      const element = this.frame.appendChild(document.createElement('span'));
      element.className = `editor-image-handle ${handle}`;
      element.dataset.handle = handle;
      if (handleTitle) element.title = handleTitle;
      element.addEventListener('pointerdown', (event) => this.beginDrag(event, handle, element));
    }
    this.badge = this.frame.appendChild(document.createElement('span'));
    this.badge.className = 'editor-image-size';
    // The node itself is draggable; a resize must not turn into moving it.
    this.dom.addEventListener('dragstart', (event) => {
      if (this.drag) event.preventDefault();
    });
    this.render();
  }

  update(node: ProseMirrorNode): boolean {
    if (node.type !== this.node.type) return false;
    this.node = node;
    if (!this.drag) this.render();
    return true;
  }

  selectNode(): void {
    this.dom.classList.add('ProseMirror-selectednode');
  }

  deselectNode(): void {
    this.dom.classList.remove('ProseMirror-selectednode');
  }

  stopEvent(event: Event): boolean {
    return event.target instanceof Element && !!event.target.closest('.editor-image-handle');
  }

  ignoreMutation(mutation: ViewMutationRecord): boolean {
    return mutation.type !== 'selection';
  }

  private render(): void {
    const { src, alt, title } = this.node.attrs as { src: string | null; alt: string | null; title: string | null };
    const shown = displaySource(src);
    if (shown) {
      if (this.image.getAttribute('src') !== shown) this.image.src = shown;
    } else {
      this.image.removeAttribute('src');
    }
    this.setOptional('alt', alt);
    this.setOptional('title', title);
    const { width, height } = storedSize(this.node);
    this.show(width, height);
  }

  private setOptional(name: string, value: string | null): void {
    if (value) this.image.setAttribute(name, value);
    else this.image.removeAttribute(name);
  }

  /** A stored width sets the width; with a height too, the shape follows both (the width still yields to a narrow page). */
  private show(width: number | null, height: number | null): void {
    this.image.style.width = width ? `${width}px` : '';
    this.image.style.aspectRatio = width && height ? `${width} / ${height}` : '';
  }

  private beginDrag(event: PointerEvent, handle: ResizeHandle, element: HTMLElement): void {
    if (event.button !== 0 || !this.view.editable) return;
    event.preventDefault();
    event.stopPropagation();
    const box = this.image.getBoundingClientRect();
    const start = startingSize(
      { width: Math.round(box.width), height: Math.round(box.height) },
      storedSize(this.node),
      { width: this.image.naturalWidth, height: this.image.naturalHeight },
    );
    this.drag = { handle, pointerId: event.pointerId, startX: event.clientX, startY: event.clientY, start, size: start };
    element.setPointerCapture(event.pointerId);
    this.badge.textContent = '';
    this.dom.classList.add('resizing');
    const move = (moveEvent: PointerEvent) => {
      if (!this.drag || moveEvent.pointerId !== this.drag.pointerId) return;
      const { startX, startY } = this.drag;
      this.drag.size = resizedSize(handle, start, moveEvent.clientX - startX, moveEvent.clientY - startY);
      this.show(this.drag.size.width, this.drag.size.height);
      this.badge.textContent = `${this.drag.size.width} × ${this.drag.size.height}`;
    };
    const end = (endEvent: PointerEvent) => {
      if (!this.drag || endEvent.pointerId !== this.drag.pointerId) return;
      element.removeEventListener('pointermove', move);
      element.removeEventListener('pointerup', end);
      element.removeEventListener('pointercancel', end);
      const { size } = this.drag;
      const moved = size.width !== start.width || size.height !== start.height;
      this.drag = null;
      this.dom.classList.remove('resizing');
      if (endEvent.type === 'pointerup' && moved) this.commit(size);
      else this.render();
    };
    element.addEventListener('pointermove', move);
    element.addEventListener('pointerup', end);
    element.addEventListener('pointercancel', end);
  }

  private commit(size: Size): void {
    const pos = this.getPos();
    if (pos === undefined) return this.render();
    const tr = this.view.state.tr.setNodeMarkup(pos, undefined, {
      ...this.node.attrs,
      width: Math.round(size.width),
      height: Math.round(size.height),
    });
    tr.setSelection(NodeSelection.create(tr.doc, pos));
    this.view.dispatch(tr);
  }
}
