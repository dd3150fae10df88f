// Table cells with a fill colour and per-side border styles.
import { TableCell, TableHeader } from '@tiptap/extension-table';
import { cssColorOrNull } from '../../common/cssColor';
import { boundedSpan } from '../tables/tableSpans';

export type CellBorder = 'thin' | 'dashed' | 'thick' | 'double';
const kBorders: readonly CellBorder[] = ['thin', 'dashed', 'thick', 'double'];
const kBorderCss: Record<CellBorder, string> = {
  thin: '1px solid var(--text)',
  dashed: '2px dashed var(--text)',
  thick: '3px solid var(--text)',
  double: '4px double var(--text)',
};

function parseColwidth(element: HTMLElement): number[] | null {
  const value = element.getAttribute('colwidth');
  if (!value) return null;
  const widths = value.split(',').map((part) => Number.parseInt(part, 10));
  return widths.every((width) => Number.isFinite(width) && width > 0) ? widths : null;
}

function borderAttribute(dataName: string, cssSide: string, attribute: string) {
  return {
    default: null,
    parseHTML: (element: HTMLElement) => {
      const value = element.getAttribute(dataName);
      return value && (kBorders as readonly string[]).includes(value) ? value : null;
    },
    renderHTML: (attributes: Record<string, unknown>) => {
      const value = attributes[attribute] as CellBorder | null | undefined;
      if (!value || !(value in kBorderCss)) return {};
      return { [dataName]: value, style: `border-${cssSide}: ${kBorderCss[value]}` };
    },
  };
}

// Exactly the stored cell attributes, in their stored order.
function cellAttributes() {
  return {
    colspan: {
      default: 1,
      parseHTML: (element: HTMLElement) => boundedSpan(element.getAttribute('colspan')),
    },
    rowspan: {
      default: 1,
      parseHTML: (element: HTMLElement) => boundedSpan(element.getAttribute('rowspan')),
    },
    colwidth: {
      default: null,
      parseHTML: parseColwidth,
      renderHTML: (attributes: { colwidth?: number[] | null }) =>
        attributes.colwidth ? { colwidth: attributes.colwidth.join(',') } : {},
    },
    backgroundColor: {
      default: null,
      parseHTML: (element: HTMLElement) => cssColorOrNull(element.style.backgroundColor),
      renderHTML: (attributes: { backgroundColor?: unknown }) => {
        const color = cssColorOrNull(attributes.backgroundColor);
        return color ? { style: `background-color: ${color}` } : {};
      },
    },
    borderTop: borderAttribute('data-bt', 'top', 'borderTop'),
    borderRight: borderAttribute('data-br', 'right', 'borderRight'),
    borderBottom: borderAttribute('data-bb', 'bottom', 'borderBottom'),
    borderLeft: borderAttribute('data-bl', 'left', 'borderLeft'),
  };
}

export const EditorTableCell = TableCell.extend({
  addAttributes: cellAttributes,
});

export const EditorTableHeader = TableHeader.extend({
  addAttributes: cellAttributes,
});
