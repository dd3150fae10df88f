// A stored table with huge spans loads into the editor bounded, and its table
// map stays the size of the real table.
import { getSchema, type JSONContent } from '@tiptap/core';
import { Node } from '@tiptap/pm/model';
import { TableMap } from '@tiptap/pm/tables';
import { describe, expect, it } from 'vitest';
import { buildExtensions } from '../extensions';
import { boundTableSpans, boundedSpan, kMaxCellSpan } from './tableSpans';

const schema = getSchema(buildExtensions());

function cell(attrs: Record<string, unknown>): JSONContent {
  return { type: 'tableCell', attrs, content: [{ type: 'paragraph' }] };
}

function documentWith(rows: JSONContent[][]): JSONContent {
  return {
    type: 'doc',
    content: [
      { type: 'table', content: rows.map((cells) => ({ type: 'tableRow', content: cells })) },
      { type: 'paragraph' },
    ],
  };
}

describe('boundedSpan', () => {
  it.each([
    ['1000000000', kMaxCellSpan],
    [1e9, kMaxCellSpan],
    ['3', 3],
    ['0', 1],
    ['-2', 1],
    ['x', 1],
    [null, 1],
    [2.7, 2],
  ])('%j gives %i', (value, expected) => {
    expect(boundedSpan(value)).toBe(expected);
  });
});

describe('boundTableSpans', () => {
  it('opens a stored document with a huge span', () => {
    const stored = documentWith([[cell({ colspan: 1e9, rowspan: 1e9, colwidth: null })], [cell({ colspan: 1, rowspan: 1 })]]);
    const doc = Node.fromJSON(schema, boundTableSpans(stored));
    doc.check();
    const table = doc.child(0);
    expect(table.child(0).child(0).attrs).toMatchObject({ colspan: kMaxCellSpan, rowspan: 2 });
    const map = TableMap.get(table);
    // The second row's cell sits beside the two-row cell.
    expect(map.width).toBe(kMaxCellSpan + 1);
    expect(map.height).toBe(2);
  });

  it('returns the same document when every span is sane', () => {
    const stored = documentWith([[cell({ colspan: 2, rowspan: 1, colwidth: [40, 50] })], [cell({}), cell({})]]);
    expect(boundTableSpans(stored)).toBe(stored);
  });

  it('cuts a column width list to the bounded span', () => {
    const widths = Array.from({ length: 200 }, () => 30);
    const bounded = boundTableSpans(documentWith([[cell({ colspan: 200, rowspan: 1, colwidth: widths })]]));
    const attrs = bounded.content?.[0].content?.[0].content?.[0].attrs;
    expect(attrs?.colspan).toBe(kMaxCellSpan);
    expect(attrs?.colwidth).toHaveLength(kMaxCellSpan);
  });
});
