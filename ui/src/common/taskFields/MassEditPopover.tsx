// One change for many tasks at once: a status, a priority, a due day or no
// due date. Every choice is applied at once and closes the popover; closing
// it any other way changes nothing.
import { useRef, useState } from 'react';
import type { TaskDetailsPatch } from '../../engine/protocol';
import { useT } from '../../i18n';
import { Icon } from '../Icon';
import { kPriorities, kStatuses, taskOptions } from './taskOps';
import { DatePicker } from './DatePicker';
import { placeBelow, type Rect } from '../popovers/placement';
import { Popover, rectOf } from '../popovers/Popover';
import { OptionButtons, PropsHead, PropsSection } from './PropsParts';
import './MassEditPopover.css';

export interface MassEditPopoverProps {
  anchor: Rect;
  /** The control that opened it: presses on it toggle rather than count as outside. */
  opener?: Element | null;
  count: number;
  apply: (patch: TaskDetailsPatch) => void;
  onClose: () => void;
}

const kWidth = 256;
const kGap = 8;

export function MassEditPopover({ anchor, opener, count, apply, onClose }: MassEditPopoverProps) {
  const { t, tn } = useT();
  const [dateButton, setDateButton] = useState<HTMLElement | null>(null);
  const dateOpen = useRef(false);
  dateOpen.current = dateButton !== null;

  const choose = (patch: TaskDetailsPatch) => {
    apply(patch);
    onClose();
  };
  // A press outside while the calendar is open only closes the calendar.
  const closeUnlessPicking = () => {
    if (!dateOpen.current) onClose();
  };

  return (
    <Popover
      anchor={anchor}
      opener={opener}
      place={(a, s, v) => placeBelow(a, s, v, kGap)}
      onClose={closeUnlessPicking}
      className="task-props mass-edit"
      width={kWidth}
      label={tn('massEdit.editing', count)}
    >
      <PropsHead title={tn('massEdit.editing', count)} onClose={onClose} />
      <PropsSection caption={t('filters.status')}>
        <OptionButtons options={taskOptions('status', kStatuses, t)} value={null} onPick={(status) => choose({ status })} />
      </PropsSection>
      <PropsSection caption={t('filters.priority')}>
        <OptionButtons options={taskOptions('priority', kPriorities, t)} value={null} onPick={(priority) => choose({ priority })} />
      </PropsSection>
      <PropsSection caption={t('filters.dueDate')}>
        <div className="props-due">
          <button
            type="button"
            className="props-field props-date"
            aria-expanded={dateButton !== null}
            onClick={(event) => {
              const button = event.currentTarget;
              setDateButton((open) => (open ? null : button));
            }}
          >
            <Icon name="calendar" size={14} />
            {t('massEdit.setDate')}
          </button>
          {/* A cleared due date has no time of day either. */}
          <button type="button" className="props-field" onClick={() => choose({ dueDate: null, dueHasTime: false })}>
            {t('massEdit.clear')}
          </button>
        </div>
      </PropsSection>
      {dateButton && (
        <DatePicker
          anchor={rectOf(dateButton)}
          opener={dateButton}
          value={null}
          onSelect={(dueDate) => {
            if (dueDate !== null) choose({ dueDate, dueHasTime: false });
          }}
          onClose={() => setDateButton(null)}
        />
      )}
    </Popover>
  );
}
