// The floating toolbar over a text selection (`selectionBubbleMenu`): marks,
// headings, lists and quote, text and background colour, link, picture and
// Pin as Task, and Mass edit when the selection covers several tasks. It
// hangs on the end of the selection nearer to where the mouse button was
// released, above the text (below inside a table, whose own toolbar sits
// above it), and every action applies to the last non-empty selection, so a
// click on the toolbar never loses what was selected.
import type { ChainedCommands, Editor } from '@tiptap/core';
import { Fragment, useEffect, useLayoutEffect, useRef, useState, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { useEngine } from '../../engine/hooks';
import { useT } from '../../i18n';
import { applyMassEdit } from '../../common/taskFields/massEdit';
import { selectionTaskIds } from '../tasks/selectionTasks';
import { MassEditPopover } from '../../common/taskFields/MassEditPopover';
import { rectOf } from '../../common/popovers/Popover';
import type { Rect } from '../../common/popovers/placement';
import { kBackgroundColors, kTextColors, type PaletteColor } from '../palettes';
import { scrollParentOf } from '../taskJump';
import { Icon, type IconName } from '../../common/Icon';
import { MenuButton } from './MenuButton';
import { colorTone, swatchRows } from './swatches';
import { anchorEnd, pickerOpensUpward, toolbarPlacement } from './toolbarPlacement';
import { useSelectionTracking, type Range } from './useSelectionTracking';
import './SelectionToolbar.css';

type PickerKind = 'text' | 'background';

/** A button that toggles a mark or block type, shown pressed while the selection has it. */
interface Toggle {
  titleKey: string;
  name: string;
  attributes?: Record<string, unknown>;
  apply: (chain: ChainedCommands) => ChainedCommands;
  face: ReactNode;
}

const heading = (level: 1 | 2 | 3): Toggle => ({
  titleKey: `selectionToolbar.heading${level}`,
  name: 'heading',
  attributes: { level },
  apply: (chain) => chain.toggleHeading({ level }),
  face: <span className="selection-toolbar-heading">H{level}</span>,
});

/** Marks; headings; lists and quote — each group followed by a separator. */
const kToggleGroups: Toggle[][] = [
  [
    { titleKey: 'selectionToolbar.bold', name: 'bold', apply: (c) => c.toggleBold(), face: <b>B</b> },
    {
      titleKey: 'selectionToolbar.italic',
      name: 'italic',
      apply: (c) => c.toggleItalic(),
      face: <i className="selection-toolbar-italic">I</i>,
    },
    { titleKey: 'selectionToolbar.underline', name: 'underline', apply: (c) => c.toggleUnderline(), face: <u>U</u> },
    { titleKey: 'selectionToolbar.strike', name: 'strike', apply: (c) => c.toggleStrike(), face: <s>S</s> },
  ],
  [heading(1), heading(2), heading(3)],
  [
    {
      titleKey: 'selectionToolbar.bulletList',
      name: 'bulletList',
      apply: (c) => c.toggleBulletList(),
      face: <Icon name="list" />,
    },
    {
      titleKey: 'selectionToolbar.orderedList',
      name: 'orderedList',
      apply: (c) => c.toggleOrderedList(),
      face: <Icon name="orderedList" />,
    },
    {
      titleKey: 'selectionToolbar.blockquote',
      name: 'blockquote',
      apply: (c) => c.toggleBlockquote(),
      face: <Icon name="blockquote" />,
    },
  ],
];

function insideTable(editor: Editor, pos: number): boolean {
  const $pos = editor.state.doc.resolve(pos);
  for (let depth = $pos.depth; depth > 0; depth -= 1) if ($pos.node(depth).type.name === 'table') return true;
  return false;
}

function boxAt(editor: Editor, pos: number, side: -1 | 1): Rect {
  const { left, top, right, bottom } = editor.view.coordsAtPos(pos, side);
  return { left, top, right, bottom };
}

interface ButtonProps {
  title: string;
  /** The button's text names it; otherwise the title does. */
  labelled?: boolean;
  pressed?: boolean;
  className?: string;
  onClick: () => void;
  children: ReactNode;
}

function ToolButton({ title, labelled, pressed, className, onClick, children }: ButtonProps) {
  return (
    <button
      type="button"
      className={className ?? 'selection-toolbar-button'}
      title={title}
      aria-label={labelled ? undefined : title}
      aria-pressed={pressed}
      onClick={onClick}
    >
      {children}
    </button>
  );
}

interface ColorPickerProps {
  kind: PickerKind;
  title: string;
  icon: IconName;
  current: string | null;
  open: boolean;
  onToggle: () => void;
  onChoose: (value: string | null) => void;
}

function ColorPicker({ kind, title, icon, current, open, onToggle, onChoose }: ColorPickerProps) {
  const { t } = useT();
  const button = useRef<HTMLButtonElement | null>(null);
  const [upward, setUpward] = useState(false);
  useLayoutEffect(() => {
    if (open && button.current)
      setUpward(pickerOpensUpward(button.current.getBoundingClientRect().bottom, window.innerHeight));
  }, [open]);
  const palette: readonly PaletteColor[] = kind === 'text' ? kTextColors : kBackgroundColors;
  return (
    <MenuButton
      holderClassName="selection-toolbar-picker-holder"
      buttonClassName="selection-toolbar-button"
      title={title}
      label={title}
      popup="true"
      open={open}
      onToggle={onToggle}
      buttonRef={button}
      face={
        <span className="selection-toolbar-color-icon">
          <Icon name={icon} />
          <span className="selection-toolbar-color-bar" style={{ background: current ?? 'currentColor' }} />
        </span>
      }
      menu={() => (
        <div
          className={`floating-panel selection-toolbar-picker ${upward ? 'upward' : ''}`}
          role="dialog"
          aria-label={title}
          data-kind={kind}
        >
          <div className="selection-toolbar-picker-title">{title}</div>
          {swatchRows(palette).map((row, index) => (
            <div key={index} className="selection-toolbar-swatch-row">
              {row.map((color) => (
                <button
                  key={color.labelKey}
                  type="button"
                  className={`selection-toolbar-swatch ${color.value === null ? 'none' : ''}`}
                  data-tone={kind === 'text' ? (colorTone(color.value) ?? undefined) : undefined}
                  data-kind={kind}
                  title={t(color.labelKey)}
                  aria-label={t(color.labelKey)}
                  aria-pressed={(current ?? null) === color.value}
                  style={
                    color.value === null
                      ? undefined
                      : kind === 'text'
                        ? { color: color.value }
                        : { background: color.value }
                  }
                  onClick={() => onChoose(color.value)}
                >
                  {kind === 'text' && color.value !== null ? 'A' : null}
                </button>
              ))}
            </div>
          ))}
        </div>
      )}
    />
  );
}

export interface SelectionToolbarProps {
  editor: Editor | null;
  /** The project whose tasks the selection's mass edit changes. */
  projectId: string;
}

export function SelectionToolbar({ editor, projectId }: SelectionToolbarProps) {
  const { t } = useT();
  const client = useEngine();
  const tracking = useSelectionTracking(editor);
  const root = useRef<HTMLDivElement | null>(null);
  const [picker, setPicker] = useState<PickerKind | null>(null);
  // Outlives the toolbar: choosing in the popover takes the focus from the text.
  const [massEdit, setMassEdit] = useState<{ anchor: Rect; opener: Element; taskIds: string[]; range: Range } | null>(null);
  const [place, setPlace] = useState<{ left: number; top: number; below: boolean } | null>(null);
  const { visible, revision, release } = tracking;

  useEffect(() => {
    if (!visible) setPicker(null);
  }, [visible]);

  // Follows the selection as it changes and as the page scrolls or resizes.
  useLayoutEffect(() => {
    if (!visible || !editor || !root.current) {
      setPlace(null);
      return;
    }
    const element = root.current;
    const reposition = () => {
      const { selection } = editor.state;
      const start = boxAt(editor, selection.from, 1);
      const end = boxAt(editor, selection.to, -1);
      const headIsEnd = selection.head >= selection.anchor;
      const anchor = anchorEnd(start, end, release.current, headIsEnd) === 'start' ? start : end;
      const scroller = scrollParentOf(editor.view.dom)?.getBoundingClientRect();
      const viewTop = scroller?.top ?? 0;
      const viewBottom = scroller?.bottom ?? window.innerHeight;
      // A selection scrolled out of sight takes its toolbar with it.
      if (anchor.bottom < viewTop || anchor.top > viewBottom) {
        setPlace(null);
        return;
      }
      setPlace(
        toolbarPlacement(
          anchor,
          { width: element.offsetWidth, height: element.offsetHeight },
          { width: window.innerWidth, height: window.innerHeight, top: viewTop, left: scroller?.left, right: scroller?.right },
          insideTable(editor, selection.from),
        ),
      );
    };
    reposition();
    window.addEventListener('scroll', reposition, true);
    window.addEventListener('resize', reposition);
    return () => {
      window.removeEventListener('scroll', reposition, true);
      window.removeEventListener('resize', reposition);
    };
  }, [visible, editor, revision, release]);

  useEffect(() => {
    if (!picker) return;
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key !== 'Escape') return;
      event.preventDefault();
      event.stopPropagation();
      setPicker(null);
    };
    window.addEventListener('keydown', onKeyDown, true);
    return () => window.removeEventListener('keydown', onKeyDown, true);
  }, [picker]);

  if (!editor) return null;

  const massEditPopover = massEdit && (
    <MassEditPopover
      anchor={massEdit.anchor}
      opener={massEdit.opener}
      count={massEdit.taskIds.length}
      apply={(patch) => {
        void applyMassEdit(client, [{ projectId, taskIds: massEdit.taskIds }], patch);
        // Done with the selection: the caret goes to its end and the text lets go of the focus.
        const end = (tracking.lastRange() ?? massEdit.range).to;
        editor.chain().setTextSelection(end).blur().run();
      }}
      onClose={() => setMassEdit(null)}
    />
  );
  // Same tree with or without the bar, so the open popover keeps its state when the bar hides.
  const withPopover = (bar: ReactNode) => (
    <>
      {bar}
      {massEditPopover}
    </>
  );
  if (!visible) return withPopover(null);

  /** Runs `apply` on the last non-empty selection, focus kept in the text. */
  const run = (apply: (chain: ChainedCommands, range: Range) => ChainedCommands) => {
    const range = tracking.lastRange();
    if (!range) return;
    apply(editor.chain().focus(null, { scrollIntoView: false }).setTextSelection(range), range).run();
  };
  const choose = (kind: PickerKind, value: string | null) => {
    setPicker(null);
    run((chain) =>
      kind === 'text'
        ? value
          ? chain.setColor(value)
          : chain.unsetColor()
        : value
          ? chain.setHighlight({ color: value })
          : chain.unsetHighlight(),
    );
  };
  const textColor = (editor.getAttributes('textStyle').color as string | undefined) ?? null;
  const range = tracking.lastRange();
  const taskIds = range ? selectionTaskIds(editor.state.doc, range.from, range.to) : [];
  const highlightColor = (editor.getAttributes('highlight').color as string | undefined) ?? null;

  return withPopover(
    createPortal(
      <div
        ref={root}
        className="selection-toolbar"
        role="toolbar"
        aria-label={t('selectionToolbar.label')}
        data-below={place?.below ?? undefined}
        style={place ? { left: place.left, top: place.top } : { visibility: 'hidden', left: 0, top: 0 }}
        // Keeps the editor's focus and selection while the toolbar is used.
        onMouseDown={(event) => event.preventDefault()}
      >
        {kToggleGroups.map((group, index) => (
          <Fragment key={index}>
            {group.map((toggle) => (
              <ToolButton
                key={toggle.titleKey}
                title={t(toggle.titleKey)}
                pressed={editor.isActive(toggle.name, toggle.attributes)}
                onClick={() => run(toggle.apply)}
              >
                {toggle.face}
              </ToolButton>
            ))}
            <span className="selection-toolbar-separator" />
          </Fragment>
        ))}
        <ColorPicker
          kind="text"
          title={t('editor.textColor')}
          icon="textColor"
          current={textColor}
          open={picker === 'text'}
          onToggle={() => setPicker(picker === 'text' ? null : 'text')}
          onChoose={(value) => choose('text', value)}
        />
        <ColorPicker
          kind="background"
          title={t('editor.highlightColor')}
          icon="highlight"
          current={highlightColor}
          open={picker === 'background'}
          onToggle={() => setPicker(picker === 'background' ? null : 'background')}
          onChoose={(value) => choose('background', value)}
        />
        <span className="selection-toolbar-separator" />
        <ToolButton
          title={t('editor.link')}
          pressed={editor.isActive('link')}
          onClick={() => {
            run((c) => c);
            editor.commands.openLinkDialog();
          }}
        >
          <Icon name="link" />
        </ToolButton>
        <ToolButton
          title={t('editor.insertImage')}
          onClick={() => {
            // The picture goes to the end of the selection the toolbar acted on.
            run((c) => c);
            editor.commands.pickImage();
          }}
        >
          <Icon name="image" />
        </ToolButton>
        <span className="selection-toolbar-separator" />
        <ToolButton
          title={t('editor.pinAsTask')}
          labelled
          className="selection-toolbar-pin"
          onClick={() => run((c, range) => c.pinAsTask(range))}
        >
          {t('selectionToolbar.pin')}
        </ToolButton>
        {taskIds.length >= 2 && range && (
          <button
            type="button"
            className="selection-toolbar-pin"
            title={`Mass edit ${taskIds.length} tasks`}
            aria-haspopup="dialog"
            aria-expanded={massEdit !== null}
            onClick={(event) => {
              const opener = event.currentTarget;
              setMassEdit((open) => (open ? null : { anchor: rectOf(opener), opener, taskIds, range }));
            }}
          >
            {`Mass edit (${taskIds.length})`}
          </button>
        )}
      </div>,
      document.body,
    ),
  );
}
