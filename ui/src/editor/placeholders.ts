// Grey hints in empty blocks: "Toggle" in an empty toggle summary, "To-do" in
// an empty paragraph of a to-do item, and the document's hint in an empty
// first paragraph. Other blocks show none.
import { Extension } from '@tiptap/core';
import type { Node as PmNode } from '@tiptap/pm/model';
import { Plugin, PluginKey } from '@tiptap/pm/state';
import { Decoration, DecorationSet } from '@tiptap/pm/view';

export interface PlaceholderTexts {
  doc: string;
  toggle: string;
  todo: string;
}

/** The hint of an empty text block with this parent, at this index in it; null for none. */
export function placeholderFor(node: PmNode, parent: PmNode, index: number, texts: PlaceholderTexts): string | null {
  if (!node.isTextblock || node.content.size > 0) return null;
  if (node.type.name === 'detailsSummary') return texts.toggle;
  if (node.type.name !== 'paragraph') return null;
  if (parent.type.name === 'taskItem') return texts.todo;
  if (parent.type.name === 'doc' && index === 0) return texts.doc;
  return null;
}

/** The hints in the current language. */
function currentTexts(text: (key: string) => string): PlaceholderTexts {
  return {
    doc: text('editor.placeholderDoc'),
    toggle: text('editor.placeholderToggle'),
    todo: text('editor.placeholderTodo'),
  };
}

function decorate(doc: PmNode, text: (key: string) => string): DecorationSet {
  const texts = currentTexts(text);
  const decorations: Decoration[] = [];
  doc.descendants((node, pos, parent, index) => {
    if (!node.isTextblock) return true;
    const text = parent && placeholderFor(node, parent, index, texts);
    if (text) decorations.push(Decoration.node(pos, pos + node.nodeSize, { class: 'editor-placeholder', 'data-placeholder': text }));
    // Text blocks hold only inline content: nothing inside them can need a hint.
    return false;
  });
  return DecorationSet.create(doc, decorations);
}

const kPlaceholderKey = new PluginKey<DecorationSet>('editorPlaceholders');

export const EditorPlaceholders = Extension.create<{ text: ((key: string) => string) | null }>({
  name: 'placeholders',

  addOptions() {
    return { text: null };
  },

  addProseMirrorPlugins() {
    const text = this.options.text;
    if (!text) return [];
    return [
      new Plugin<DecorationSet>({
        key: kPlaceholderKey,
        state: {
          init: (_, state) => decorate(state.doc, text),
          // Recomputed only when the document changes (in the language of
          // the moment); the walk skips inline content.
          apply: (tr, previous) => (tr.docChanged ? decorate(tr.doc, text) : previous),
        },
        props: {
          decorations: (state) => kPlaceholderKey.getState(state),
        },
      }),
    ];
  },
});
