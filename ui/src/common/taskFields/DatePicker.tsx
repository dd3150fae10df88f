// A month calendar for a due day. Days are date keys of the workspace's zone;
// the chosen day is handed on with the end of that day in the zone, which the
// engine computes.
import { useEngine } from '../../engine/hooks';
import { useT } from '../../i18n';
import { Icon } from '../Icon';
import { useMonthView } from '../calendarGrid';
import { reportFailure } from '../reportFailure';
import './dueDatePatch';
import { placeBelow, type Rect } from '../popovers/placement';
import { Popover } from '../popovers/Popover';

export interface DatePickerProps {
  anchor: Rect;
  opener?: Element | null;
  value: number | null;
  clearable?: boolean;
  /** The end of the chosen day in the zone, with its date key; null when cleared. Called once the engine answers. */
  onSelect: (dueDate: number | null, date: string | null) => void;
  onClose: () => void;
}

const kWidth = 232;
const kGap = 8;

export function DatePicker({ anchor, opener, value, clearable, onSelect, onClose }: DatePickerProps) {
  const client = useEngine();
  const { t } = useT();
  const { view, showMonth } = useMonthView(value, 'short');
  const leading = view?.leading ?? 0;
  const dates = view?.days ?? [];
  const trailing = (7 - ((leading + dates.length) % 7)) % 7;
  const choose = (date: string | null) => {
    onClose();
    if (date === null) onSelect(null, null);
    else
      client
        .request('calendar.endOfDay', { date })
        .then((dueDate) => onSelect(dueDate, date))
        .catch(reportFailure('calendar.endOfDay'));
  };
  return (
    <Popover anchor={anchor} opener={opener} place={(a, s, v) => placeBelow(a, s, v, kGap)} onClose={onClose} className="date-picker" width={kWidth}>
      <div className="date-picker-head">
        <button type="button" className="popover-icon-button" aria-label="‹" disabled={!view?.previous} onClick={() => view?.previous && showMonth(view.previous)}>
          <Icon name="chevronLeft" size={14} />
        </button>
        <span className="date-picker-title">{view?.title}</span>
        <button type="button" className="popover-icon-button" aria-label="›" disabled={!view?.next} onClick={() => view?.next && showMonth(view.next)}>
          <Icon name="chevronRight" size={14} />
        </button>
      </div>
      <div className="date-picker-grid">
        {(view?.weekdays ?? []).map((name, i) => (
          <span key={`weekday-${i}`} className="date-picker-weekday">
            {name}
          </span>
        ))}
        {Array.from({ length: leading }, (_, i) => (
          <span key={`lead-${i}`} className="date-picker-blank" />
        ))}
        {dates.map((date) => (
          <button
            key={date}
            type="button"
            data-date={date}
            className={`date-picker-day${date === view?.today ? ' today' : ''}${date === view?.selected ? ' selected' : ''}`}
            onClick={() => choose(date)}
          >
            {Number(date.slice(8))}
          </button>
        ))}
        {Array.from({ length: trailing }, (_, i) => (
          <span key={`trail-${i}`} className="date-picker-blank" />
        ))}
      </div>
      {clearable && value !== null && (
        <button type="button" className="date-picker-clear" onClick={() => choose(null)}>
          {t('datePicker.clearDate')}
        </button>
      )}
    </Popover>
  );
}
