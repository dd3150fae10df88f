// A toolbar button with a small menu hanging under it, used by the selection
// toolbar's colour pickers and the table toolbar's fill and border menus. The
// caller decides when the menu is open and how it places itself; pressing the
// button never takes the focus, so the editor keeps its selection.
import type { ReactNode, Ref } from 'react';

export interface MenuButtonProps {
  /** The positioned box holding the button and its menu. */
  holderClassName: string;
  buttonClassName: string;
  title: string;
  /** The accessible name when the face is an icon; a button whose face is text leaves it out. */
  label?: string;
  /** What the menu is, for assistive technology. */
  popup: 'menu' | 'dialog' | 'true';
  open: boolean;
  onToggle: () => void;
  buttonRef?: Ref<HTMLButtonElement>;
  face: ReactNode;
  /** Draws the menu; called only while it is open. */
  menu: () => ReactNode;
}

export function MenuButton({ holderClassName, buttonClassName, title, label, popup, open, onToggle, buttonRef, face, menu }: MenuButtonProps) {
  return (
    <div className={holderClassName}>
      <button
        ref={buttonRef}
        type="button"
        className={buttonClassName}
        title={title}
        aria-label={label}
        aria-haspopup={popup}
        aria-expanded={open}
        onMouseDown={(event) => event.preventDefault()}
        onClick={onToggle}
      >
        {face}
      </button>
      {open && menu()}
    </div>
  );
}
