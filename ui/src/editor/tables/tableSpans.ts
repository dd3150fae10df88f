// Bounds on how far one table cell may span. The table engine builds arrays
// as wide and as tall as the spans say, so one imported or synced cell with a
// span of a billion would freeze the editor every time its project opens.
import type { JSONContent } from '@tiptap/core';

/** The most columns or rows one cell may span (the engine uses the same bound). */
export const kMaxCellSpan = 100;

/** A span from an HTML attribute or stored JSON: a whole number from 1 to `max`. */
export function boundedSpan(value: unknown, max: number = kMaxCellSpan): number {
  const number = typeof value === 'number' ? value : Number.parseInt(String(value ?? ''), 10);
  if (!Number.isFinite(number) || number < 1) return 1;
  return Math.min(Math.floor(number), Math.max(1, max));
}

function boundCell(cell: JSONContent, rowsLeft: number): JSONContent {
  const attrs = cell.attrs ?? {};
  const colspan = boundedSpan(attrs.colspan);
  const rowspan = boundedSpan(attrs.rowspan, rowsLeft);
  if (colspan === attrs.colspan && rowspan === attrs.rowspan) return cell;
  if (attrs.colspan === undefined && attrs.rowspan === undefined && colspan === 1 && rowspan === 1) return cell;
  const colwidth = Array.isArray(attrs.colwidth) && attrs.colwidth.length > colspan ? attrs.colwidth.slice(0, colspan) : attrs.colwidth;
  return { ...cell, attrs: { ...attrs, colspan, rowspan, ...(colwidth === undefined ? {} : { colwidth }) } };
}

function boundTable(table: JSONContent): JSONContent {
  const rows = table.content ?? [];
  return {
    ...table,
    content: rows.map((row, index) => ({
      ...row,
      content: row.content?.map((cell) => boundCell(cell, rows.length - index)),
    })),
  };
}

/**
 * The stored document with every cell's colspan within 1…kMaxCellSpan and its
 * rowspan within the rows left in its table. Returns the same object when
 * nothing needed a change, so the common case costs one walk.
 */
export function boundTableSpans(node: JSONContent): JSONContent {
  if (node.type === 'table') {
    const bounded = boundTable(node);
    const changed = bounded.content?.some((row, r) => row.content?.some((cell, c) => cell !== node.content?.[r]?.content?.[c]));
    return changed ? bounded : node;
  }
  if (!Array.isArray(node.content)) return node;
  let changed = false;
  const content = node.content.map((child) => {
    const bounded = child && typeof child === 'object' ? boundTableSpans(child) : child;
    changed ||= bounded !== child;
    return bounded;
  });
  return changed ? { ...node, content } : node;
}
