// The "/" menu: typing "/" at the start of a block or after a space opens it;
// the text after "/" filters the commands; choosing one deletes the "/" and
// the query, then carries the command out.
import { Extension } from '@tiptap/core';
import { PluginKey } from '@tiptap/pm/state';
import Suggestion from '@tiptap/suggestion';
import { suggestionRender, triggerAllowedAt } from '../popup';
import { slashCommands, type SlashCommandEntry, type SlashText } from './slashCommands';
import { SlashMenu } from './slashMenu';
import './slash.css';

export interface SlashCommandsOptions {
  /** Interface texts; null without a visible editor, which has no menu. */
  text: SlashText | null;
}

const kSlashKey = new PluginKey('slashCommands');

export const SlashCommands = Extension.create<SlashCommandsOptions>({
  name: 'slashCommands',
  // Ahead of every other key handler while the menu is open (Enter chooses).
  priority: 1100,

  addOptions() {
    return { text: null };
  },

  addProseMirrorPlugins() {
    const text = this.options.text;
    if (!text) return [];
    return [
      Suggestion<SlashCommandEntry, SlashCommandEntry>({
        editor: this.editor,
        pluginKey: kSlashKey,
        char: '/',
        allowSpaces: false,
        allowedPrefixes: [' ', '\u00a0'],
        // Never inside code, where "/" is ordinary text.
        allow: ({ state, range }) =>
          !state.doc.resolve(range.from).parent.type.spec.code && triggerAllowedAt(state.doc, range.from),
        decorationClass: 'slash-query',
        command: ({ editor, range, props }) => props.run?.(editor, range),
        render: suggestionRender<SlashCommandEntry>((choose) => {
          const menu = new SlashMenu(slashCommands(text), { choose, text });
          return {
            update: (props) => menu.update(props.query, props.clientRect),
            keyDown: (event) => menu.keyDown(event),
            destroy: () => menu.destroy(),
          };
        }),
      }),
    ];
  },
});
