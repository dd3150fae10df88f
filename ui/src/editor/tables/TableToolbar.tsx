// The toolbar over the table that holds the caret: rows and columns, cell
// fill and borders, merging, fitting to the width and deleting the table.
// Its buttons never take the focus, so a selected range of cells stays
// selected while it is used.
import type { Editor } from '@tiptap/core';
import { useEditorState } from '@tiptap/react';
import { useEffect, useLayoutEffect, useRef, useState, type ReactNode, type RefObject } from 'react';
import { useT } from '../../i18n';
import { useMenuDismissal } from '../../common/useMenuDismissal';
import type { CellBorder } from '../nodes/tableCells';
import { kBackgroundColors } from '../palettes';
import { MenuButton, type MenuButtonProps } from '../toolbar/MenuButton';
import { caretInMergedCell, fitTableToWidth, selectsSeveralCells, setCellBorders, tableAtSelection } from './tableCommands';
import type { BorderMode } from './tablePlans';
import './tables.css';

/** Gap between the toolbar and the table's top edge. */
const kGap = 6;

const kBorderChoices: { value: CellBorder | null; labelKey: string }[] = [
  { value: null, labelKey: 'tableToolbar.borderNone' },
  { value: 'dashed', labelKey: 'tableToolbar.borderDashed' },
  { value: 'thin', labelKey: 'tableToolbar.borderThin' },
  { value: 'thick', labelKey: 'tableToolbar.borderThick' },
  { value: 'double', labelKey: 'tableToolbar.borderDouble' },
];

interface TableState {
  several: boolean;
  merged: boolean;
  canMerge: boolean;
  canSplit: boolean;
}

function readTableState(editor: Editor | null): TableState | null {
  if (!editor || !editor.isEditable || !tableAtSelection(editor.state)) return null;
  return {
    several: selectsSeveralCells(editor.state),
    merged: caretInMergedCell(editor.state),
    canMerge: editor.can().mergeCells(),
    canSplit: editor.can().splitCell(),
  };
}

/** Where the toolbar goes inside `holder`: just above the table's wrapper, flush with its left edge, no wider than the room to the holder's right edge. */
function useToolbarPlace(editor: Editor | null, shown: boolean, holder: RefObject<HTMLElement | null>) {
  const [place, setPlace] = useState<{ top: number; left: number; room: number } | null>(null);
  useLayoutEffect(() => {
    const box = holder.current;
    if (!editor || !shown || !box) {
      setPlace(null);
      return;
    }
    let frame = 0;
    const placeNow = () => {
      frame = 0;
      const found = tableAtSelection(editor.state);
      const dom = found ? editor.view.nodeDOM(found.pos) : null;
      if (!(dom instanceof HTMLElement)) return;
      const table = dom.getBoundingClientRect();
      const origin = box.getBoundingClientRect();
      setPlace((old) => {
        const next = {
          top: Math.round(table.top - origin.top - kGap),
          left: Math.round(table.left - origin.left),
          room: Math.floor(origin.right - Math.max(table.left, origin.left)),
        };
        return old && old.top === next.top && old.left === next.left && old.room === next.room ? old : next;
      });
    };
    // Measured once a frame at most: a table's rows move with every keystroke typed in them.
    const measure = () => {
      if (!frame) frame = requestAnimationFrame(placeNow);
    };
    placeNow();
    editor.on('transaction', measure);
    const observer = new ResizeObserver(measure);
    observer.observe(box);
    window.addEventListener('resize', measure);
    return () => {
      cancelAnimationFrame(frame);
      editor.off('transaction', measure);
      observer.disconnect();
      window.removeEventListener('resize', measure);
    };
  }, [editor, shown, holder]);
  return place;
}

/** When a narrow editor wraps the toolbar, a separator left at the end of a line separates nothing. */
function hideSeparatorsAtLineEnds(toolbar: HTMLElement | null): void {
  for (const separator of toolbar?.querySelectorAll<HTMLElement>('.table-toolbar-separator') ?? []) {
    separator.style.visibility = '';
    const next = separator.nextElementSibling as HTMLElement | null;
    const wrapped = !!next && next.offsetTop >= separator.offsetTop + separator.offsetHeight;
    if (wrapped) separator.style.visibility = 'hidden';
  }
}

interface ToolButtonProps {
  label: string;
  title: string;
  onPress: () => void;
  disabled?: boolean;
  danger?: boolean;
}

function ToolButton({ label, title, onPress, disabled, danger }: ToolButtonProps) {
  return (
    <button
      type="button"
      className={`table-toolbar-button${danger ? ' danger' : ''}`}
      title={title}
      disabled={disabled}
      // Pressing must not move the focus out of the editor: that would drop a cell range.
      onMouseDown={(event) => event.preventDefault()}
      onClick={onPress}
    >
      {label}
    </button>
  );
}

/** A menu under its toolbar button; it opens towards the left when the window ends first. */
function ToolbarMenu({ className, children }: { className: string; children: ReactNode }) {
  const element = useRef<HTMLDivElement | null>(null);
  useLayoutEffect(() => {
    const menu = element.current;
    if (menu && menu.getBoundingClientRect().right > window.innerWidth - kGap) menu.classList.add('to-left');
  }, []);
  return (
    <div ref={element} className={`floating-panel table-toolbar-menu ${className}`} role="menu" onMouseDown={(event) => event.preventDefault()}>
      {children}
    </div>
  );
}

interface TableMenuButtonProps extends Pick<MenuButtonProps, 'title' | 'open' | 'onToggle'> {
  label: string;
  menuClassName: string;
  /** The menu's entries; drawn only while it is open. */
  items: () => ReactNode;
}

/** A toolbar button with a chevron that opens one of the toolbar's menus under it. */
function TableMenuButton({ label, menuClassName, items, ...rest }: TableMenuButtonProps) {
  return (
    <MenuButton
      holderClassName="table-toolbar-group"
      buttonClassName="table-toolbar-button"
      popup="menu"
      face={
        <>
          {label}
          <svg className="table-toolbar-chevron" width={10} height={10} viewBox="0 0 10 10" aria-hidden="true">
            <path d="M2 3.5 5 6.5 8 3.5" fill="none" stroke="currentColor" strokeWidth="1.4" strokeLinecap="round" strokeLinejoin="round" />
          </svg>
        </>
      }
      menu={() => <ToolbarMenu className={menuClassName}>{items()}</ToolbarMenu>}
      {...rest}
    />
  );
}

export interface TableToolbarProps {
  editor: Editor | null;
  /** The positioned element the toolbar is placed in. */
  holder: RefObject<HTMLElement | null>;
}

export function TableToolbar({ editor, holder }: TableToolbarProps) {
  const { t } = useT();
  const state = useEditorState({ editor, selector: ({ editor: current }) => readTableState(current) });
  const place = useToolbarPlace(editor, !!state, holder);
  const [menu, setMenu] = useState<'color' | 'border' | null>(null);
  const [mode, setMode] = useState<BorderMode>('outline');
  const root = useRef<HTMLDivElement | null>(null);
  const closeMenu = useRef(() => setMenu(null)).current;
  useMenuDismissal(menu !== null, root, closeMenu, { capture: true });
  useLayoutEffect(() => hideSeparatorsAtLineEnds(root.current));
  useEffect(() => {
    if (!state) setMenu(null);
  }, [state]);

  if (!editor || !state || !place) return null;
  const chain = () => editor.chain().focus();
  const borderMode: BorderMode = state.several ? mode : 'outline';
  const toggle = (which: 'color' | 'border') => setMenu((open) => (open === which ? null : which));
  const unmerge = state.merged && state.canSplit;

  return (
    <div
      ref={root}
      className="table-toolbar"
      role="toolbar"
      aria-label={t('tableToolbar.label')}
      style={{ top: place.top, left: place.left, maxWidth: place.room }}
    >
      <ToolButton label={t('tableToolbar.addColumn')} title={t('tableToolbar.addColumnTitle')} onPress={() => chain().addColumnAfter().run()} />
      <ToolButton label={t('tableToolbar.deleteColumn')} title={t('tableToolbar.deleteColumnTitle')} onPress={() => chain().deleteColumn().run()} />
      <ToolButton label={t('tableToolbar.addRow')} title={t('tableToolbar.addRowTitle')} onPress={() => chain().addRowAfter().run()} />
      <ToolButton label={t('tableToolbar.deleteRow')} title={t('tableToolbar.deleteRowTitle')} onPress={() => chain().deleteRow().run()} />
      <span className="table-toolbar-separator" aria-hidden="true" />
      <TableMenuButton
        label={t('tableToolbar.color')}
        title={t('tableToolbar.colorTitle')}
        open={menu === 'color'}
        onToggle={() => toggle('color')}
        menuClassName="table-fill-menu"
        items={() => (
          <>
            {kBackgroundColors.map(({ labelKey, value }) => (
              <button
                key={labelKey}
                type="button"
                role="menuitem"
                className={value ? 'table-fill-swatch' : 'table-fill-none'}
                title={value ? t(labelKey) : t('tableToolbar.noFill')}
                aria-label={value ? t(labelKey) : t('tableToolbar.noFill')}
                onClick={() => {
                  chain().setCellAttribute('backgroundColor', value).run();
                  setMenu(null);
                }}
              >
                {value ? <span className="table-fill-chip" style={{ background: value }} /> : <span className="table-fill-chip empty" />}
                {!value && t('tableToolbar.noFill')}
              </button>
            ))}
          </>
        )}
      />
      <TableMenuButton
        label={t('tableToolbar.border')}
        title={t('tableToolbar.borderTitle')}
        open={menu === 'border'}
        onToggle={() => toggle('border')}
        menuClassName="table-border-menu"
        items={() => (
          <>
            {state.several && (
              <div className="table-border-modes" role="group">
                {(['outline', 'eachCell'] as const).map((option) => (
                  <button key={option} type="button" aria-pressed={borderMode === option} onClick={() => setMode(option)}>
                    {t(option === 'outline' ? 'tableToolbar.outline' : 'tableToolbar.eachCell')}
                  </button>
                ))}
              </div>
            )}
            {kBorderChoices.map(({ value, labelKey }) => (
              <button
                key={labelKey}
                type="button"
                role="menuitem"
                className="table-border-choice"
                onClick={() => {
                  setCellBorders(editor, value, borderMode);
                  editor.commands.focus();
                  setMenu(null);
                }}
              >
                <span className={`table-border-sample ${value ?? 'none'}`} aria-hidden="true" />
                {t(labelKey)}
              </button>
            ))}
          </>
        )}
      />
      <span className="table-toolbar-separator" aria-hidden="true" />
      {unmerge ? (
        <ToolButton label={t('tableToolbar.unmerge')} title={t('tableToolbar.unmergeTitle')} onPress={() => chain().splitCell().run()} />
      ) : (
        <ToolButton
          label={t('tableToolbar.merge')}
          title={t('tableToolbar.mergeTitle')}
          disabled={!state.canMerge}
          onPress={() => chain().mergeCells().run()}
        />
      )}
      <ToolButton label={t('tableToolbar.fit')} title={t('tableToolbar.fitTitle')} onPress={() => fitTableToWidth(editor)} />
      <span className="table-toolbar-separator" aria-hidden="true" />
      <ToolButton label={t('tableToolbar.delete')} title={t('tableToolbar.deleteTitle')} danger onPress={() => chain().deleteTable().run()} />
    </div>
  );
}
