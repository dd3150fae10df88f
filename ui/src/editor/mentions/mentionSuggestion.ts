// The "@" picker: typing "@" at the start of a block or after a space opens
// it; the text after "@" asks the engine for candidates; choosing replaces the
// "@" and the query with a task mention and one space.
import { Extension } from '@tiptap/core';
import { PluginKey } from '@tiptap/pm/state';
import Suggestion from '@tiptap/suggestion';
import { suggestionRender, triggerAllowedAt } from '../popup';
import type { MentionHost } from './mentionHost';
import type { MentionCandidate } from './mentionOps';
import { MentionPicker } from './mentionPicker';

export interface MentionSuggestionOptions {
  host: MentionHost | null;
}

const kMentionSuggestionKey = new PluginKey('mentionSuggestion');

export const MentionSuggestion = Extension.create<MentionSuggestionOptions>({
  name: 'mentionSuggestion',
  // Ahead of every other key handler while the picker is open (Enter chooses).
  priority: 1100,

  addOptions() {
    return { host: null };
  },

  addProseMirrorPlugins() {
    const host = this.options.host;
    if (!host) return [];
    return [
      Suggestion<MentionCandidate, MentionCandidate>({
        editor: this.editor,
        pluginKey: kMentionSuggestionKey,
        char: '@',
        allowSpaces: false,
        allowedPrefixes: [' ', '\u00a0'],
        allow: ({ state, range }) => triggerAllowedAt(state.doc, range.from),
        decorationClass: 'mention-query',
        items: async ({ query }) => {
          try {
            return await host.candidates(query);
          } catch (error) {
            console.error('[mentions] candidates failed', error);
            return [];
          }
        },
        command: ({ editor, range, props }) => {
          editor
            .chain()
            .focus()
            .insertContentAt(range, [
              { type: 'taskMention', attrs: { taskId: props.id, label: props.label } },
              { type: 'text', text: ' ' },
            ])
            .run();
        },
        render: suggestionRender<MentionCandidate>((choose) => {
          const picker = new MentionPicker({
            choose,
            statusColor: (candidate) => host.statusColor(candidate.projectId, candidate.status),
            text: (key) => host.text(key),
          });
          return {
            update: (props) => picker.update(props.items, props.clientRect),
            keyDown: (event) => picker.keyDown(event),
            destroy: () => picker.destroy(),
          };
        }),
      }),
    ];
  },
});
