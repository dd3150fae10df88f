// The pieces the task properties panel and the mass-edit popover are both
// built from: a title with a close button, captioned sections, and a row of
// status or priority buttons.
import type { ReactNode } from 'react';
import { useT } from '../../i18n';
import { Icon } from '../Icon';
import type { TaskOption } from './taskOps';

export function PropsHead({ title, onClose }: { title: string; onClose: () => void }) {
  const { t } = useT();
  return (
    <div className="props-head">
      <span className="props-title">{title}</span>
      <button type="button" className="popover-icon-button" title={t('common.close')} aria-label={t('common.close')} onClick={onClose}>
        <Icon name="close" size={14} />
      </button>
    </div>
  );
}

/** A section under a small upper-case caption; the caption may hold a control beside its text. */
export function PropsSection({ caption, children }: { caption: ReactNode; children: ReactNode }) {
  return (
    <section className="props-section">
      <div className="popover-caption props-caption">{caption}</div>
      {children}
    </section>
  );
}

/** One button per option, the current one filled with its colour; `value` null marks none as current. */
export function OptionButtons<V extends string>({ options, value, onPick }: { options: TaskOption<V>[]; value: V | null; onPick: (value: V) => void }) {
  return (
    <div className="props-options">
      {options.map((option) => {
        const current = option.value === value;
        return (
          <button
            key={option.value}
            type="button"
            aria-pressed={current}
            className={`props-option${current ? ' current' : ''}`}
            style={current ? { background: option.color, color: '#fff' } : { background: option.tint, color: option.color }}
            onClick={() => onPick(option.value)}
          >
            {option.label}
          </button>
        );
      })}
    </div>
  );
}
