// Colouring the caret's whole block from the "/" menu, and the colour break:
// an empty line reached by Enter does not carry the colour of the text before.
import { Extension, type Editor } from '@tiptap/core';
import type { Mark, MarkType } from '@tiptap/pm/model';
import { Plugin, PluginKey, type Transaction } from '@tiptap/pm/state';

/** Set on a change whose pending colour the user chose, so the colour break keeps it. */
const kColorBreakKey = new PluginKey('colorBreakOnEnter');

function colorMarkType(editor: Editor, kind: 'text' | 'background'): MarkType | undefined {
  return editor.schema.marks[kind === 'text' ? 'textStyle' : 'highlight'];
}

/**
 * Sets (or with a null colour removes) the text or background colour on the
 * whole text of the caret's block, leaving the caret where it was; in an empty
 * block the colour goes to what is typed next.
 */
export function applyBlockColor(editor: Editor, kind: 'text' | 'background', color: string | null): void {
  const type = colorMarkType(editor, kind);
  if (!type) return;
  editor
    .chain()
    .focus()
    .command(({ tr }) => {
      const { $from } = tr.selection;
      const mark = color === null ? null : type.create({ color });
      if (!$from.parent.isTextblock) return false;
      if ($from.parent.content.size > 0) {
        const start = $from.start();
        const end = $from.end();
        tr.removeMark(start, end, type);
        if (mark) tr.addMark(start, end, mark);
      } else {
        if (mark) tr.addStoredMark(mark);
        else tr.removeStoredMark(type);
        keepPendingColor(tr);
      }
      return true;
    })
    .run();
}

function isColorMark(mark: Mark): boolean {
  const name = mark.type.name;
  return (name === 'textStyle' && mark.attrs.color != null) || name === 'highlight';
}

/** After a change that leaves the caret in an empty block, the pending text and background colours are dropped. */
export function colorBreakPlugin(): Plugin {
  return new Plugin({
    key: kColorBreakKey,
    appendTransaction: (transactions: readonly Transaction[], _old, state) => {
      if (!transactions.some((tr) => tr.docChanged)) return null;
      if (transactions.some((tr) => tr.getMeta(kColorBreakKey))) return null;
      const { selection, storedMarks } = state;
      if (!selection.empty || !storedMarks) return null;
      const { parent } = selection.$from;
      if (!parent.isTextblock || parent.content.size > 0) return null;
      const kept = storedMarks.filter((mark) => !isColorMark(mark));
      if (kept.length === storedMarks.length) return null;
      return state.tr.setStoredMarks(kept);
    },
  });
}

/** Marks a change whose pending colour was chosen on purpose, which the colour break then keeps. */
export function keepPendingColor(tr: Transaction): Transaction {
  return tr.setMeta(kColorBreakKey, true);
}

export const ColorBreakOnEnter = Extension.create({
  name: 'colorBreakOnEnter',

  addProseMirrorPlugins() {
    return [colorBreakPlugin()];
  },
});
