// Text colour and background colour marks whose colours are checked: a value
// that is not a colour (a pasted, imported or synced document may hold one)
// is neither read from the HTML nor written into a style.
import { getStyleProperty } from '@tiptap/core';
import Highlight from '@tiptap/extension-highlight';
import { Color } from '@tiptap/extension-text-style';
import { cssColorOrNull } from '../../common/cssColor';

/** The `highlight` mark's HTML attributes for a stored colour. */
export function highlightAttributes(color: unknown): Record<string, string> {
  const value = cssColorOrNull(color);
  return value ? { 'data-color': value, style: `background-color: ${value}; color: inherit` } : {};
}

/** The `textStyle` mark's HTML attributes for a stored colour. */
export function textColorAttributes(color: unknown): Record<string, string> {
  const value = cssColorOrNull(color);
  return value ? { style: `color: ${value}` } : {};
}

export const EditorHighlight = Highlight.extend({
  addAttributes() {
    return {
      color: {
        default: null,
        parseHTML: (element: HTMLElement) =>
          cssColorOrNull(element.getAttribute('data-color') || getStyleProperty(element, 'background-color')),
        renderHTML: (attributes: { color?: unknown }) => highlightAttributes(attributes.color),
      },
    };
  },
}).configure({ multicolor: true });

export const EditorColor = Color.extend({
  addGlobalAttributes() {
    return [
      {
        types: this.options.types,
        attributes: {
          color: {
            default: null,
            parseHTML: (element: HTMLElement) =>
              cssColorOrNull(getStyleProperty(element, 'color') ?? element.style.color),
            renderHTML: (attributes: { color?: unknown }) => textColorAttributes(attributes.color),
          },
        },
      },
    ];
  },
});
