// The dialog frame: a dimmed backdrop and a labelled card. Open dialogs form
// a stack; only the topmost handles Escape and keeps Tab inside itself.
import { useEffect, useRef, type CSSProperties, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import './Modal.css';

const openDialogs: number[] = [];
let nextDialogId = 1;

export const kFocusable =
  'a[href], button:not([disabled]), input:not([disabled]), select:not([disabled]), textarea:not([disabled]), [tabindex]:not([tabindex="-1"])';

export interface ModalProps {
  onClose: () => void;
  label: string;
  cardStyle?: CSSProperties;
  className?: string;
  children: ReactNode;
}

export function Modal({ onClose, label, cardStyle, className, children }: ModalProps) {
  const cardRef = useRef<HTMLDivElement>(null);
  const onCloseRef = useRef(onClose);
  onCloseRef.current = onClose;

  useEffect(() => {
    const id = nextDialogId++;
    openDialogs.push(id);
    const previous = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    const card = cardRef.current;
    if (card && !card.contains(document.activeElement)) card.focus();

    const onKeyDown = (event: KeyboardEvent) => {
      if (openDialogs[openDialogs.length - 1] !== id || !card) return;
      if (event.key === 'Escape') {
        event.preventDefault();
        event.stopPropagation();
        onCloseRef.current();
        return;
      }
      if (event.key !== 'Tab') return;
      const focusable = [...card.querySelectorAll<HTMLElement>(kFocusable)].filter((element) => element.tabIndex >= 0);
      event.preventDefault();
      if (focusable.length === 0) {
        card.focus();
        return;
      }
      const index = focusable.indexOf(document.activeElement as HTMLElement);
      const step = event.shiftKey ? -1 : 1;
      const next = index < 0 ? (event.shiftKey ? focusable.length - 1 : 0) : (index + step + focusable.length) % focusable.length;
      focusable[next]!.focus();
    };
    document.addEventListener('keydown', onKeyDown, true);
    return () => {
      document.removeEventListener('keydown', onKeyDown, true);
      const at = openDialogs.indexOf(id);
      if (at >= 0) openDialogs.splice(at, 1);
      if (previous && previous.isConnected) previous.focus();
    };
  }, []);

  return createPortal(
    <div className="modal-backdrop" onMouseDown={(event) => event.target === event.currentTarget && onClose()}>
      <div
        ref={cardRef}
        className={`modal-card${className ? ` ${className}` : ''}`}
        role="dialog"
        aria-modal="true"
        aria-label={label}
        tabIndex={-1}
        style={cardStyle}
      >
        {children}
      </div>
    </div>,
    document.body,
  );
}

/** Whether any dialog is open (the frame's other keys stay quiet then). */
export function isDialogOpen(): boolean {
  return openDialogs.length > 0;
}
