// Node and mark attributes that live in the HTML as data-* attributes.

/** The attribute `key`, read from and written to the HTML attribute `htmlName`; left out of the HTML while empty. */
export function dataAttribute(key: string, htmlName: string) {
  return {
    default: null,
    parseHTML: (element: HTMLElement) => element.getAttribute(htmlName),
    renderHTML: (attributes: Record<string, unknown>) => {
      const value = attributes[key];
      return value ? { [htmlName]: value } : {};
    },
  };
}
