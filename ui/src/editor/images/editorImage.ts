// The document's image node as the editor shows it: stored pictures drawn
// from the engine, and image files pasted, dropped or picked stored through
// the engine's image store before a node refers to them.
import Image from '@tiptap/extension-image';
import type { Editor } from '@tiptap/core';
import { Plugin, PluginKey } from '@tiptap/pm/state';
import type { EditorView } from '@tiptap/pm/view';
import { displaySource, storedSource } from './imageSources';
import { ResizableImageView } from './resizableImageView';

/** What the editor needs to store a picture; absent without a visible editor. */
export interface ImageHost {
  /** Stores the file's picture and resolves with the `src` that refers to it. */
  storeImage(file: File): Promise<string>;
  /** Tells the user that a picture could not be added. */
  reportFailure(error: unknown): void;
}

declare module '@tiptap/core' {
  interface Commands<ReturnType> {
    editorImage: {
      /** Opens the file picker; the chosen pictures go to the end of the selection. */
      pickImage: () => ReturnType;
    };
  }
}

export function imageFiles(list: FileList | null | undefined): File[] {
  return Array.from(list ?? []).filter((file) => file.type.startsWith('image/'));
}

/** Stores each file and inserts its image node at `position` (mapped over edits made meanwhile). */
export async function insertImageFiles(editor: Editor, host: ImageHost, files: File[], position: number): Promise<void> {
  let at = position;
  const startDoc = editor.state.doc;
  for (const file of files) {
    let src: string;
    try {
      src = await host.storeImage(file);
    } catch (error) {
      host.reportFailure(error);
      continue;
    }
    if (editor.isDestroyed) return;
    // Edits made while storing shift the target; a changed document keeps its size delta.
    const shift = editor.state.doc === startDoc ? 0 : editor.state.doc.content.size - startDoc.content.size;
    const target = Math.max(0, Math.min(at + Math.max(0, shift), editor.state.doc.content.size));
    const node = editor.schema.nodes.image.create({ src, alt: file.name || null });
    // Placed the way a dropped node is: beside the text block when at its edge.
    const tr = editor.state.tr.replaceRangeWith(target, target, node);
    editor.view.dispatch(tr);
    at = tr.mapping.map(target);
  }
}

function filePastePlugin(editor: () => Editor, host: ImageHost): Plugin {
  return new Plugin({
    key: new PluginKey('editorImageFiles'),
    props: {
      handlePaste(view: EditorView, event: ClipboardEvent) {
        const files = imageFiles(event.clipboardData?.files);
        if (files.length === 0) return false;
        event.preventDefault();
        void insertImageFiles(editor(), host, files, view.state.selection.from);
        return true;
      },
      handleDrop(view: EditorView, event: DragEvent, _slice, moved: boolean) {
        if (moved) return false;
        const files = imageFiles(event.dataTransfer?.files);
        if (files.length === 0) return false;
        event.preventDefault();
        const dropped = view.posAtCoords({ left: event.clientX, top: event.clientY });
        void insertImageFiles(editor(), host, files, dropped?.pos ?? view.state.selection.from);
        return true;
      },
    },
  });
}

/** A size in whole CSS pixels: only an all-digit value counts. */
function pixelSizeAttribute(name: 'width' | 'height') {
  return {
    default: null,
    parseHTML: (element: HTMLElement) => {
      const value = element.getAttribute(name);
      const size = value && /^\d+$/.test(value) ? Number.parseInt(value, 10) : 0;
      return size > 0 ? size : null;
    },
    renderHTML: (attributes: Record<string, unknown>) => {
      const size = attributes[name];
      return typeof size === 'number' && size > 0 ? { [name]: String(size) } : {};
    },
  };
}

const noImageHost: ImageHost = {
  storeImage: () => Promise.reject(new Error('no image store')),
  reportFailure: () => undefined,
};

type EditorImageOptions = {
  host: ImageHost;
  /** Interface texts (the resize handles' tooltip); absent without a visible editor. */
  text: ((key: string) => string) | null;
} & ReturnType<NonNullable<typeof Image.config.addOptions>>;

export const EditorImage = Image.extend<EditorImageOptions>({
  addOptions() {
    return { ...this.parent!(), host: noImageHost, text: null };
  },

  addAttributes() {
    return {
      ...this.parent?.(),
      src: {
        default: null,
        parseHTML: (element: HTMLElement) => storedSource(element.getAttribute('src')),
        renderHTML: (attributes: Record<string, unknown>) => ({ src: displaySource(attributes.src as string | null) }),
      },
      width: pixelSizeAttribute('width'),
      height: pixelSizeAttribute('height'),
    };
  },

  addNodeView() {
    const handleTitle = this.options.text?.('imageResize.handle') ?? null;
    return ({ node, view, getPos }) => new ResizableImageView(node, view, getPos, handleTitle);
  },

  addCommands() {
    return {
      ...this.parent?.(),
      pickImage:
        () =>
        ({ editor }) => {
          const host = this.options.host;
          const input = document.createElement('input');
          input.type = 'file';
          input.accept = 'image/*';
          input.multiple = true;
          input.addEventListener('change', () => {
            const files = imageFiles(input.files);
            if (files.length > 0) void insertImageFiles(editor, host, files, editor.state.selection.to);
          });
          input.click();
          return true;
        },
    };
  },

  addProseMirrorPlugins() {
    return [...(this.parent?.() ?? []), filePastePlugin(() => this.editor, this.options.host)];
  },
});
