// A coloured box with an icon that holds blocks.
import { Node, mergeAttributes, wrappingInputRule } from '@tiptap/core';

export const kDefaultCalloutEmoji = '💡';

declare module '@tiptap/core' {
  interface Commands<ReturnType> {
    callout: {
      /** Wraps the selected blocks in a callout. */
      setCallout: () => ReturnType;
      /** Wraps the selected blocks in a callout, or lifts them out of one. */
      toggleCallout: () => ReturnType;
    };
  }
}

export const Callout = Node.create({
  name: 'callout',
  group: 'block',
  content: 'block+',
  defining: true,

  addAttributes() {
    return {
      emoji: {
        default: kDefaultCalloutEmoji,
        parseHTML: (element: HTMLElement) => element.getAttribute('data-emoji') || kDefaultCalloutEmoji,
        renderHTML: (attributes: { emoji?: string | null }) => ({
          'data-emoji': attributes.emoji || kDefaultCalloutEmoji,
        }),
      },
    };
  },

  parseHTML() {
    return [{ tag: 'div[data-type="callout"]' }];
  },

  renderHTML({ HTMLAttributes, node }) {
    const emoji = (node.attrs.emoji as string | null) || kDefaultCalloutEmoji;
    return [
      'div',
      mergeAttributes(HTMLAttributes, { 'data-type': 'callout', class: 'editor-callout' }),
      ['span', { class: 'editor-callout-emoji', contenteditable: 'false' }, emoji],
      ['div', { class: 'editor-callout-body' }, 0],
    ];
  },

  addCommands() {
    return {
      setCallout:
        () =>
        ({ commands }) =>
          commands.wrapIn(this.name),
      toggleCallout:
        () =>
        ({ commands }) =>
          commands.toggleWrap(this.name),
    };
  },

  addInputRules() {
    return [wrappingInputRule({ find: /^!>\s$/, type: this.type })];
  },
});
