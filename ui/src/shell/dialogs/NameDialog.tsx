// Create and rename dialog: one name field (focused, text selected), and for
// new projects the kind picker.
import { useEffect, useRef, useState, type FormEvent } from 'react';
import type { ProjectKind } from '../../engine/protocol';
import { useT } from '../../i18n';
import { Icon } from '../../common/Icon';
import { Modal } from '../../common/dialogs/Modal';
import './dialogs.css';

export interface NameDialogProps {
  title: string;
  label: string;
  placeholder: string;
  initialName?: string;
  withKind?: boolean;
  onConfirm: (name: string, kind: ProjectKind) => void;
  onCancel: () => void;
}

export function NameDialog({ title, label, placeholder, initialName, withKind, onConfirm, onCancel }: NameDialogProps) {
  const { t } = useT();
  const [name, setName] = useState(initialName ?? '');
  const [kind, setKind] = useState<ProjectKind>('text');
  const inputRef = useRef<HTMLInputElement>(null);

  useEffect(() => {
    inputRef.current?.focus();
    inputRef.current?.select();
  }, []);

  const trimmed = name.trim();
  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (trimmed) onConfirm(trimmed, kind);
  };

  return (
    <Modal onClose={onCancel} label={title}>
      <form onSubmit={submit} className="name-dialog">
        <h2>{title}</h2>
        <label className="field-label" htmlFor="name-dialog-input">
          {label}
        </label>
        <input
          id="name-dialog-input"
          ref={inputRef}
          className="text-input"
          value={name}
          placeholder={placeholder}
          autoComplete="off"
          onChange={(event) => setName(event.target.value)}
        />
        {withKind && (
          <fieldset className="kind-picker">
            <legend className="field-label">{t('project.typeLabel')}</legend>
            <div className="kind-options">
              {(['text', 'canvas'] as const).map((option) => (
                <button
                  key={option}
                  type="button"
                  className={`kind-option${kind === option ? ' selected' : ''}`}
                  aria-pressed={kind === option}
                  onClick={() => setKind(option)}
                >
                  <Icon name={option === 'text' ? 'document' : 'canvas'} size={20} />
                  <span className="kind-title">{t(option === 'text' ? 'project.typeTextTitle' : 'project.typeCanvasTitle')}</span>
                  <span className="kind-desc">{t(option === 'text' ? 'project.typeTextDesc' : 'project.typeCanvasDesc')}</span>
                </button>
              ))}
            </div>
          </fieldset>
        )}
        <div className="modal-actions">
          <button type="button" className="btn" onClick={onCancel}>
            {t('common.cancel')}
          </button>
          <button type="submit" className="btn btn-primary" disabled={!trimmed}>
            {initialName !== undefined ? t('common.save') : t('common.create')}
          </button>
        </div>
      </form>
    </Modal>
  );
}
