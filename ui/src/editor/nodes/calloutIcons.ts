// The callout's icons: the default, the picker's choices and the change a choice makes.
import type { EditorState, Transaction } from '@tiptap/pm/state';

export const kDefaultCalloutEmoji = '💡';

/** The icons the callout's picker offers, in its order (four to a row). */
export const kCalloutIcons: readonly string[] = ['💡', '⚠️', '✅', '❌', '📌', '📝', '🔥', 'ℹ️'];

/** The change that gives the callout at `pos` the icon `emoji`; null when no callout is there. */
export function calloutIconChange(state: EditorState, pos: number, emoji: string): Transaction | null {
  const node = state.doc.nodeAt(pos);
  if (!node || node.type.name !== 'callout' || !emoji) return null;
  if (node.attrs.emoji === emoji) return null;
  return state.tr.setNodeMarkup(pos, undefined, { ...node.attrs, emoji });
}
