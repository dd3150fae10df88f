// A coloured box with an icon that holds blocks. The icon is an attribute:
// the editor draws it beside the content as a button that opens the icon
// picker, and the HTML written for copying holds only the content, so a
// copied callout pastes as the callout itself, without an extra paragraph.
import { Node, mergeAttributes, wrappingInputRule } from '@tiptap/core';
import type { SlashText } from '../slash/slashCommands';
import { kDefaultCalloutEmoji } from './calloutIcons';
import { CalloutView } from './calloutView';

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

/** The element holding a callout's blocks: the body of HTML this editor wrote, else the callout element. */
export function calloutContentElement(element: HTMLElement): HTMLElement {
  return element.querySelector<HTMLElement>(':scope > .editor-callout-body') ?? element;
}

export interface CalloutOptions {
  /** Interface texts (the picker's title); absent without a visible editor. */
  text: SlashText | null;
}

export const Callout = Node.create<CalloutOptions>({
  name: 'callout',
  group: 'block',
  content: 'block+',
  defining: true,

  addOptions() {
    return { text: null };
  },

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
    return [{ tag: 'div[data-type="callout"]', contentElement: (node) => calloutContentElement(node as HTMLElement) }];
  },

  renderHTML({ HTMLAttributes }) {
    return ['div', mergeAttributes(HTMLAttributes, { 'data-type': 'callout', class: 'editor-callout' }), 0];
  },

  addNodeView() {
    const title = this.options.text?.('editor.changeIcon') ?? '';
    return ({ node, view, getPos }) => new CalloutView(node, view, getPos, title);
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
