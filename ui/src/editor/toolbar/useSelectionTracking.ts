// What the selection toolbar follows in the editor: focus, whether the mouse
// button is held after a press in the text, where it was released, and the
// last non-empty selection (mapped through later edits), which every toolbar
// action applies to.
import type { Editor } from '@tiptap/core';
import { AllSelection, type Selection, TextSelection, type Transaction } from '@tiptap/pm/state';
import { useEffect, useRef, useState } from 'react';
import type { Point } from './toolbarPlacement';

export interface Range {
  from: number;
  to: number;
}

/** A non-empty selection of text (not a picture, nor a block of table cells). */
export function isTextSelection(selection: Selection): boolean {
  return !selection.empty && (selection instanceof TextSelection || selection instanceof AllSelection);
}

export interface SelectionTracking {
  /** The toolbar is wanted: focus, a text selection, no button held. */
  visible: boolean;
  /** Changes with every editor transaction, so the toolbar redraws and moves. */
  revision: number;
  /** Where the mouse button was last released after a press in the text; null after a key. */
  release: React.RefObject<Point | null>;
  /** The last non-empty selection, kept inside the current document. */
  lastRange(): Range | null;
}

export function useSelectionTracking(editor: Editor | null): SelectionTracking {
  const last = useRef<Range | null>(null);
  const release = useRef<Point | null>(null);
  const holding = useRef(false);
  const [held, setHeld] = useState(false);
  const [focused, setFocused] = useState(() => editor?.isFocused ?? false);
  const [revision, setRevision] = useState(0);

  useEffect(() => {
    if (!editor) return;
    // Typing with a collapsed caret redraws nothing: the toolbar only follows
    // text selections and the change back from one.
    let wasTextSelection = false;
    const onTransaction = ({ transaction }: { transaction: Transaction }) => {
      const { selection } = editor.state;
      const textSelection = isTextSelection(selection);
      if (textSelection) last.current = { from: selection.from, to: selection.to };
      else if (last.current && transaction.docChanged)
        last.current = {
          from: transaction.mapping.map(last.current.from, 1),
          to: transaction.mapping.map(last.current.to, -1),
        };
      if (textSelection || wasTextSelection) setRevision((value) => value + 1);
      wasTextSelection = textSelection;
    };
    const onFocus = () => setFocused(true);
    const onBlur = () => setFocused(false);
    const dom = editor.view.dom;
    const onMouseDown = (event: MouseEvent) => {
      if (event.button !== 0) return;
      holding.current = true;
      setHeld(true);
    };
    const onMouseUp = (event: MouseEvent) => {
      if (!holding.current) return;
      holding.current = false;
      release.current = { x: event.clientX, y: event.clientY };
      setHeld(false);
    };
    const onKeyDown = () => {
      release.current = null;
    };
    editor.on('transaction', onTransaction);
    editor.on('focus', onFocus);
    editor.on('blur', onBlur);
    dom.addEventListener('mousedown', onMouseDown);
    dom.addEventListener('keydown', onKeyDown);
    window.addEventListener('mouseup', onMouseUp);
    setFocused(editor.isFocused);
    return () => {
      editor.off('transaction', onTransaction);
      editor.off('focus', onFocus);
      editor.off('blur', onBlur);
      dom.removeEventListener('mousedown', onMouseDown);
      dom.removeEventListener('keydown', onKeyDown);
      window.removeEventListener('mouseup', onMouseUp);
    };
  }, [editor]);

  const visible = Boolean(editor && !editor.isDestroyed && focused && !held && isTextSelection(editor.state.selection));
  return {
    visible,
    revision,
    release,
    lastRange: () => {
      if (!editor || !last.current) return null;
      const size = editor.state.doc.content.size;
      const from = Math.max(0, Math.min(last.current.from, size));
      const to = Math.max(from, Math.min(last.current.to, size));
      return from < to ? { from, to } : null;
    },
  };
}
