// Only colours reach the styles the editor writes for its colour marks and
// cell fills; anything else is left out of the HTML.
import { getSchema } from '@tiptap/core';
import { describe, expect, it } from 'vitest';
import { buildExtensions } from '../extensions';

const schema = getSchema(buildExtensions());

function markAttributes(name: 'highlight' | 'textStyle', color: string): unknown {
  const mark = schema.marks[name].create({ color });
  const spec = schema.marks[name].spec.toDOM?.(mark, true) as [string, Record<string, string>];
  return spec[1];
}

function cellAttributes(backgroundColor: string): unknown {
  const cell = schema.nodes.tableCell.create({ backgroundColor }, schema.nodes.paragraph.create());
  const spec = schema.nodes.tableCell.spec.toDOM?.(cell) as [string, Record<string, string>];
  return spec[1];
}

const kHostile = [
  'red;position:fixed;inset:0',
  'url(https://example.com/x)',
  'red; background:url(https://example.com/x)',
  'expression(alert(1))',
];

describe('colour styles', () => {
  it('writes a palette colour into the style', () => {
    expect(markAttributes('highlight', '#fef08a')).toMatchObject({
      'data-color': '#fef08a',
      style: 'background-color: #fef08a; color: inherit',
    });
    expect(markAttributes('textStyle', '#ef4444')).toMatchObject({ style: 'color: #ef4444' });
    expect(cellAttributes('#bbf7d0')).toMatchObject({ style: 'background-color: #bbf7d0' });
  });

  it.each(kHostile)('leaves %j out of every style', (value) => {
    for (const attributes of [markAttributes('highlight', value), markAttributes('textStyle', value), cellAttributes(value)]) {
      expect(JSON.stringify(attributes)).not.toContain(value);
      expect(JSON.stringify(attributes)).not.toMatch(/url\(|position|expression/);
    }
  });
});
