// The table toolbar's own edits, each one transaction: borders on the
// selected cells and their outside neighbours, and column widths that fit the
// table to the width it is shown in.
import type { Editor } from '@tiptap/core';
import type { Node as ProseMirrorNode } from '@tiptap/pm/model';
import type { EditorState, Transaction } from '@tiptap/pm/state';
import { CellSelection, TableMap, findTable, isInTable, selectedRect } from '@tiptap/pm/tables';
import type { CellBorder } from '../nodes/tableCells';
import { borderPlan, cellColumnWidths, fitColumnWidths, type BorderMode } from './tablePlans';

/** The table around the selection: its node and the position before it. */
export function tableAtSelection(state: EditorState): { node: ProseMirrorNode; pos: number } | null {
  if (!isInTable(state)) return null;
  const found = findTable(state.selection.$from);
  return found ? { node: found.node, pos: found.pos } : null;
}

/** True when two or more cells are selected. */
export function selectsSeveralCells(state: EditorState): boolean {
  const { selection } = state;
  if (!(selection instanceof CellSelection)) return false;
  let cells = 0;
  selection.forEachCell(() => {
    cells += 1;
  });
  return cells > 1;
}

/** True when the caret (no cell range) sits in a cell that spans more than one slot. */
export function caretInMergedCell(state: EditorState): boolean {
  if (state.selection instanceof CellSelection || !isInTable(state)) return false;
  const { $from } = state.selection;
  for (let depth = $from.depth; depth > 0; depth -= 1) {
    const role = $from.node(depth).type.spec.tableRole;
    if (role === 'cell' || role === 'header_cell') {
      const { colspan, rowspan } = $from.node(depth).attrs as { colspan: number; rowspan: number };
      return colspan > 1 || rowspan > 1;
    }
  }
  return false;
}

function setCellAttrs(tr: Transaction, pos: number, attrs: Record<string, unknown>): void {
  const node = tr.doc.nodeAt(pos);
  if (node) tr.setNodeMarkup(pos, undefined, { ...node.attrs, ...attrs });
}

/** Sets the chosen border (null for none) on the selected rectangle, or the caret's cell. */
export function setCellBorders(editor: Editor, value: CellBorder | null, mode: BorderMode): boolean {
  const { state } = editor;
  if (!isInTable(state)) return false;
  const rect = selectedRect(state);
  const tr = state.tr;
  for (const [cellPos, patch] of borderPlan(rect.map, rect, mode, value)) setCellAttrs(tr, rect.tableStart + cellPos, patch);
  editor.view.dispatch(tr);
  return true;
}

function renderedColumnWidths(editor: Editor, table: ProseMirrorNode, tableStart: number): (number | null)[] {
  const map = TableMap.get(table);
  return Array.from({ length: map.width }, (_, col) => {
    for (let row = 0; row < map.height; row += 1) {
      const cellPos = map.map[row * map.width + col];
      if (table.nodeAt(cellPos)?.attrs.colspan !== 1) continue;
      const dom = editor.view.nodeDOM(tableStart + cellPos);
      const width = dom instanceof HTMLElement ? dom.getBoundingClientRect().width : 0;
      if (width > 0) return width;
    }
    return null;
  });
}

function innerWidth(element: HTMLElement): number {
  const style = getComputedStyle(element);
  return element.clientWidth - (Number.parseFloat(style.paddingLeft) || 0) - (Number.parseFloat(style.paddingRight) || 0);
}

/**
 * Spreads the columns over the width of the table's wrapper, keeping their
 * proportions. Does nothing when the table is not on screen to be measured.
 */
export function fitTableToWidth(editor: Editor): boolean {
  const found = tableAtSelection(editor.state);
  if (!found) return false;
  const dom = editor.view.nodeDOM(found.pos);
  if (!(dom instanceof HTMLElement)) return false;
  const wrapper = dom.classList.contains('tableWrapper') ? dom : dom.parentElement;
  if (!wrapper) return false;
  const available = innerWidth(wrapper);
  if (!(available > 0)) return false;
  const tableStart = found.pos + 1;
  const widths = fitColumnWidths(renderedColumnWidths(editor, found.node, tableStart), available);
  if (widths.length === 0) return false;

  const rows: { colspan: number; rowspan: number }[][] = [];
  found.node.forEach((row) => {
    const cells: { colspan: number; rowspan: number }[] = [];
    row.forEach((cell) => cells.push({ colspan: cell.attrs.colspan as number, rowspan: cell.attrs.rowspan as number }));
    rows.push(cells);
  });
  const colwidths = cellColumnWidths(rows, widths);

  const tr = editor.state.tr;
  found.node.forEach((row, rowOffset, rowIndex) => {
    row.forEach((_cell, cellOffset, cellIndex) => {
      setCellAttrs(tr, tableStart + rowOffset + 1 + cellOffset, { colwidth: colwidths[rowIndex][cellIndex] });
    });
  });
  editor.view.dispatch(tr);
  return true;
}
