// Grey hints in empty blocks: "Toggle" in an empty toggle summary, "To-do" in
// an empty paragraph of a to-do item, and the document's hint in an empty
// first paragraph. Other blocks show none.
import { Extension } from '@tiptap/core';
import type { Node as PmNode } from '@tiptap/pm/model';
import { Plugin, PluginKey, type Transaction } from '@tiptap/pm/state';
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

/** Marks the document's own hint, which only the first block may carry. */
const kDocumentHint = { documentHint: true };

function hintDecoration(pos: number, node: PmNode, text: string, documentHint: boolean): Decoration {
  return Decoration.node(pos, pos + node.nodeSize, { class: 'editor-placeholder', 'data-placeholder': text }, documentHint ? kDocumentHint : {});
}

/** The hints of the text blocks between `from` and `to`. */
function hintsBetween(doc: PmNode, from: number, to: number, texts: PlaceholderTexts): Decoration[] {
  const decorations: Decoration[] = [];
  doc.nodesBetween(from, to, (node, pos, parent, index) => {
    if (!node.isTextblock) return true;
    const text = parent && placeholderFor(node, parent, index, texts);
    if (text) decorations.push(hintDecoration(pos, node, text, parent?.type.name === 'doc'));
    // Text blocks hold only inline content: nothing inside them can need a hint.
    return false;
  });
  return decorations;
}

/** Every hint of the document. */
export function decoratePlaceholders(doc: PmNode, texts: PlaceholderTexts): DecorationSet {
  return DecorationSet.create(doc, hintsBetween(doc, 0, doc.content.size, texts));
}

/** The span of the new document that the transaction's steps wrote, or null. */
function changedSpan(tr: Transaction): { from: number; to: number } | null {
  let from = Number.POSITIVE_INFINITY;
  let to = Number.NEGATIVE_INFINITY;
  tr.mapping.maps.forEach((map, index) => {
    const later = tr.mapping.slice(index + 1);
    map.forEach((_oldStart, _oldEnd, newStart, newEnd) => {
      from = Math.min(from, later.map(newStart, -1));
      to = Math.max(to, later.map(newEnd, 1));
    });
  });
  return from <= to ? { from, to } : null;
}

/**
 * The hints after a change: the earlier ones mapped, those of the top-level
 * blocks the change touched computed again, and the document's hint checked on
 * the first block. Typing in a long document touches one block, not all.
 */
export function updatePlaceholders(tr: Transaction, previous: DecorationSet, texts: PlaceholderTexts): DecorationSet {
  const doc = tr.doc;
  let set = previous.map(tr.mapping, doc);
  const span = changedSpan(tr);
  if (span) {
    const $from = doc.resolve(Math.min(span.from, doc.content.size));
    const $to = doc.resolve(Math.min(span.to, doc.content.size));
    const start = $from.depth > 0 ? $from.before(1) : $from.pos;
    const end = $to.depth > 0 ? $to.after(1) : $to.pos;
    set = set.remove(set.find(start, end).filter((hint) => hint.from >= start && hint.to <= end));
    set = set.add(doc, hintsBetween(doc, start, end, texts));
  }
  set = set.remove(set.find(undefined, undefined, (spec) => spec.documentHint === true));
  const first = doc.firstChild;
  const hint = first && placeholderFor(first, doc, 0, texts);
  if (!first || !hint) return set;
  return set.add(doc, [hintDecoration(0, first, hint, true)]);
}

interface PlaceholderState {
  texts: PlaceholderTexts;
  set: DecorationSet;
}

const kPlaceholderKey = new PluginKey<PlaceholderState>('editorPlaceholders');

export const EditorPlaceholders = Extension.create<{ text: ((key: string) => string) | null }>({
  name: 'placeholders',

  addOptions() {
    return { text: null };
  },

  addProseMirrorPlugins() {
    const text = this.options.text;
    if (!text) return [];
    return [
      new Plugin<PlaceholderState>({
        key: kPlaceholderKey,
        state: {
          init: (_, state) => {
            const texts = currentTexts(text);
            return { texts, set: decoratePlaceholders(state.doc, texts) };
          },
          // Changes update the hints where they happened; a change of language
          // (seen at the next change) redraws them all.
          apply: (tr, previous) => {
            if (!tr.docChanged) return previous;
            const texts = currentTexts(text);
            const sameTexts = (Object.keys(texts) as (keyof PlaceholderTexts)[]).every((key) => texts[key] === previous.texts[key]);
            if (!sameTexts) return { texts, set: decoratePlaceholders(tr.doc, texts) };
            return { texts, set: updatePlaceholders(tr, previous.set, texts) };
          },
        },
        props: {
          decorations: (state) => kPlaceholderKey.getState(state)?.set,
        },
      }),
    ];
  },
});
