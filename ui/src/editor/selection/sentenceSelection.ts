// Mod-Shift-E grows the selection to whole sentences of its text blocks. A
// second press with nothing left to grow passes the key on, so the system's
// own binding (if any) still works.
import { Extension } from '@tiptap/core';
import type { Node as PMNode, ResolvedPos } from '@tiptap/pm/model';
import { TextSelection, type EditorState } from '@tiptap/pm/state';

const kTerminators = '.!?';
/** Stands for an inline leaf (mention chip, hard break) so offsets match positions. */
const kLeafChar = '\ufffc';

/**
 * The sentence bounds for a selection `from..to` given as offsets in one
 * text: the start goes back to just after the nearest terminator before
 * `from` (then past the whitespace that follows it), else to 0; the end goes
 * to just after the first terminator at or after the last selected character
 * (the character after a caret), else to the text's end.
 */
export function sentenceBounds(text: string, from: number, to: number): { from: number; to: number } {
  let start = 0;
  for (let i = Math.min(from, text.length) - 1; i >= 0; i -= 1) {
    if (kTerminators.includes(text[i]!)) {
      start = i + 1;
      break;
    }
  }
  while (start < text.length && /\s/.test(text[start]!)) start += 1;
  let end = text.length;
  for (let i = Math.max(from, to - 1); i < text.length; i += 1) {
    if (kTerminators.includes(text[i]!)) {
      end = i + 1;
      break;
    }
  }
  return { from: Math.min(start, end), to: end };
}

function blockText(block: PMNode): string {
  return block.textBetween(0, block.content.size, undefined, kLeafChar);
}

/** The document positions of the sentence selection, or null outside text blocks. */
export function sentenceSelectionRange(state: EditorState): { from: number; to: number } | null {
  const { $from, $to } = state.selection;
  if (!$from.parent.isTextblock || !$to.parent.isTextblock) return null;
  const offsetIn = ($pos: ResolvedPos) => $pos.pos - $pos.start();
  if ($from.sameParent($to)) {
    const bounds = sentenceBounds(blockText($from.parent), offsetIn($from), offsetIn($to));
    return { from: $from.start() + bounds.from, to: $from.start() + bounds.to };
  }
  const startText = blockText($from.parent);
  const start = sentenceBounds(startText, offsetIn($from), startText.length).from;
  const endText = blockText($to.parent);
  const end = sentenceBounds(endText, 0, offsetIn($to)).to;
  return { from: $from.start() + start, to: $to.start() + end };
}

export const SentenceSelection = Extension.create({
  name: 'sentenceSelection',

  addKeyboardShortcuts() {
    return {
      'Mod-Shift-e': ({ editor }) => {
        const { state } = editor;
        const range = sentenceSelectionRange(state);
        if (!range) return false;
        if (range.from === state.selection.from && range.to === state.selection.to) return false;
        editor.view.dispatch(state.tr.setSelection(TextSelection.create(state.doc, range.from, range.to)));
        return true;
      },
    };
  },
});
