// The link dialog's editor side (the `openLinkDialog` command and Mod-Shift-K)
// and the following of links that are clicked in the document.
import { Extension, getMarkRange, type Editor } from '@tiptap/core';
import type { MarkType, Node as PmNode } from '@tiptap/pm/model';
import { Plugin, PluginKey, type EditorState, type Transaction } from '@tiptap/pm/state';
import { Decoration, DecorationSet } from '@tiptap/pm/view';
import { navigateTo } from '../../common/routes';
import { linkTarget } from './linkAddress';
import { LinkDialog } from './linkDialog';
import './links.css';

declare module '@tiptap/core' {
  interface Commands<ReturnType> {
    linkDialog: {
      /**
       * Opens the link dialog for the selection: the current one when it is
       * not empty, else the link at the caret, else (with `insert`) the caret
       * itself, where the address goes in as linked text, else the last
       * non-empty selection. False when there is nothing to link.
       */
      openLinkDialog: (options?: { insert?: boolean }) => ReturnType;
    };
  }
}

export interface LinkToolsOptions {
  /** Interface texts; null without a visible editor, which has no dialog. */
  text: ((key: string) => string) | null;
}

interface Range {
  from: number;
  to: number;
}

/** What the dialog edits: a range to link, or a caret to insert at. */
export interface LinkTargetRange extends Range {
  insert: boolean;
  /** The address of the first link in the range, or empty. */
  href: string;
}

interface LinkToolsState {
  /** The last non-empty selection, which the toolbar's Link button applies to. */
  last: Range | null;
  /** The range the open dialog edits, drawn as selected while the input has the focus. */
  editing: Range | null;
}

const kLinkToolsKey = new PluginKey<LinkToolsState>('linkTools');

function mapRange(range: Range | null, tr: Transaction): Range | null {
  if (!range || !tr.docChanged) return range;
  const mapped = { from: tr.mapping.map(range.from, 1), to: tr.mapping.map(range.to, -1) };
  return mapped.from < mapped.to ? mapped : null;
}

function linkRangeAt(doc: PmNode, pos: number, state: EditorState): Range | null {
  const type = state.schema.marks.link;
  if (!type) return null;
  return getMarkRange(doc.resolve(pos), type) ?? null;
}

function firstHref(state: EditorState, from: number, to: number): string {
  const type = state.schema.marks.link;
  let href = '';
  const visit = (node: PmNode) => {
    if (href) return false;
    const mark = node.marks.find((candidate) => candidate.type === type);
    if (mark) href = String(mark.attrs.href ?? '');
    return true;
  };
  if (from === to) {
    const $pos = state.doc.resolve(from);
    const node = $pos.parent.childAfter($pos.parentOffset).node ?? $pos.parent.childBefore($pos.parentOffset).node;
    if (node) visit(node);
  } else state.doc.nodesBetween(from, to, visit);
  return href;
}

/**
 * The range the dialog works on, or null when there is none: a non-empty
 * range grows over any link it touches; an empty one is the link at the caret.
 */
export function linkDialogRange(state: EditorState, lastSelection: Range | null, insert: boolean): LinkTargetRange | null {
  const { from, to, empty } = state.selection;
  const caretLink = empty ? linkRangeAt(state.doc, from, state) : null;
  let range: Range | null = null;
  if (!empty) range = { from, to };
  else if (caretLink) range = caretLink;
  else if (insert) return { from, to: from, insert: true, href: '' };
  else if (lastSelection && lastSelection.to <= state.doc.content.size) range = lastSelection;
  if (!range || range.from >= range.to) return null;
  const atStart = linkRangeAt(state.doc, range.from, state);
  const atEnd = linkRangeAt(state.doc, range.to, state);
  const extended = {
    from: Math.min(range.from, atStart?.from ?? range.from),
    to: Math.max(range.to, atEnd?.to ?? range.to),
  };
  return { ...extended, insert: false, href: firstHref(state, extended.from, extended.to) };
}

function anchorOf(editor: Editor, range: Range): { left: number; top: number; bottom: number } {
  const start = editor.view.coordsAtPos(range.from);
  const end = range.to === range.from ? start : editor.view.coordsAtPos(range.to);
  return { left: start.left, top: Math.min(start.top, end.top), bottom: Math.max(start.bottom, end.bottom) };
}

/** Changes the document's links in one focused change. */
function changeLinks(editor: Editor, change: (tr: Transaction, type: MarkType) => void): void {
  const type = editor.schema.marks.link;
  if (!type) return;
  editor
    .chain()
    .focus()
    .command(({ tr }) => {
      change(tr, type);
      return true;
    })
    .run();
}

function applyLink(editor: Editor, target: LinkTargetRange, href: string): void {
  changeLinks(editor, (tr, type) => {
    const mark = type.create({ href });
    if (target.insert) {
      tr.insert(target.from, editor.schema.text(href, [mark]));
      // Typing on after the inserted address does not extend the link.
      tr.removeStoredMark(type);
    } else tr.addMark(target.from, target.to, mark);
  });
}

function removeLink(editor: Editor, target: LinkTargetRange): void {
  changeLinks(editor, (tr, type) => tr.removeMark(target.from, target.to, type));
}

/** Follows a clicked link the program knows how to open; true when it did. */
function followLink(anchor: HTMLAnchorElement): boolean {
  const href = anchor.getAttribute('href');
  if (!href) return false;
  const target = linkTarget(href, window.location.href);
  switch (target.kind) {
    case 'route':
    case 'fragment':
      navigateTo(target.fragment);
      return true;
    case 'external':
      window.open(target.url, '_blank', 'noopener,noreferrer');
      return true;
    case 'none':
      return false;
  }
}

export const LinkTools = Extension.create<LinkToolsOptions, { dialog: LinkDialog | null }>({
  name: 'linkTools',

  addOptions() {
    return { text: null };
  },

  addStorage() {
    return { dialog: null };
  },

  onDestroy() {
    this.storage.dialog?.close(false);
  },

  addCommands() {
    return {
      openLinkDialog:
        (options = {}) =>
        ({ editor, state, tr, dispatch }) => {
          const text = this.options.text;
          if (!text) return false;
          const target = linkDialogRange(state, kLinkToolsKey.getState(state)?.last ?? null, options.insert ?? false);
          if (!target) return false;
          if (!dispatch) return true;
          this.storage.dialog?.close(false);
          if (!target.insert) tr.setMeta(kLinkToolsKey, { editing: { from: target.from, to: target.to } });
          const openedOn = state.doc;
          // The positions hold only for the document the dialog was opened on.
          const unchanged = () => editor.state.doc.eq(openedOn);
          this.storage.dialog = new LinkDialog({
            anchor: anchorOf(editor, target),
            address: target.href,
            canRemove: !target.insert && target.href !== '',
            text,
            apply: (href) => {
              if (unchanged()) applyLink(editor, target, href);
            },
            remove: () => {
              if (unchanged()) removeLink(editor, target);
            },
            closed: (refocus) => {
              this.storage.dialog = null;
              if (!editor.isDestroyed) editor.view.dispatch(editor.state.tr.setMeta(kLinkToolsKey, { editing: null }));
              if (refocus && !editor.isDestroyed) editor.commands.focus();
            },
          });
          return true;
        },
    };
  },

  addKeyboardShortcuts() {
    return {
      // Needs a selection or a caret inside a link; otherwise the key is left alone.
      'Mod-Shift-k': ({ editor }) => {
        const { empty, from } = editor.state.selection;
        if (empty && !linkRangeAt(editor.state.doc, from, editor.state)) return false;
        return editor.commands.openLinkDialog();
      },
    };
  },

  addProseMirrorPlugins() {
    if (!this.options.text) return [];
    return [
      new Plugin<LinkToolsState>({
        key: kLinkToolsKey,
        state: {
          init: () => ({ last: null, editing: null }),
          apply: (tr, previous) => {
            const { from, to, empty } = tr.selection;
            const meta = tr.getMeta(kLinkToolsKey) as Partial<LinkToolsState> | undefined;
            return {
              last: empty ? mapRange(previous.last, tr) : { from, to },
              editing: meta && 'editing' in meta ? (meta.editing ?? null) : mapRange(previous.editing, tr),
            };
          },
        },
        props: {
          decorations: (state) => {
            const editing = kLinkToolsKey.getState(state)?.editing;
            if (!editing) return null;
            return DecorationSet.create(state.doc, [Decoration.inline(editing.from, editing.to, { class: 'link-dialog-range' })]);
          },
          // Ahead of the engine: a press on a link opens it instead of placing the caret.
          handleDOMEvents: {
            click: (view, event) => {
              if (event.button !== 0) return false;
              const anchor = (event.target as HTMLElement | null)?.closest?.('a[href]');
              if (!(anchor instanceof HTMLAnchorElement) || !view.dom.contains(anchor)) return false;
              if (!followLink(anchor)) return false;
              event.preventDefault();
              return true;
            },
          },
        },
      }),
    ];
  },
});
