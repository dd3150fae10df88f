// The row above a daily note: previous day, today, next day, and a month
// picker. Every date is opened through its route, which creates a missing note.
import { useEffect, useRef, useState, type RefObject } from 'react';
import { useEngine, useEngineQuery } from '../../engine/hooks';
import { useT } from '../../i18n';
import { Icon } from '../../common/Icon';
import { dailyLink, navigateTo } from '../../common/routes';
import { reportFailure } from '../../common/reportFailure';
import { useMonthView } from '../../common/calendarGrid';
import './DailyNoteBar.css';

export function DailyNoteBar({ date }: { date: string }) {
  const { t } = useT();
  const client = useEngine();
  const today = useEngineQuery('query.today', {}).data;
  const openDay = (days: number) => {
    client
      .request('query.addDaysToIsoDate', { date, days })
      .then((next) => navigateTo(dailyLink(next)))
      .catch(reportFailure('query.addDaysToIsoDate'));
  };
  const [pickerOpen, setPickerOpen] = useState(false);
  const anchorRef = useRef<HTMLDivElement>(null);
  const isToday = today === date;

  return (
    <div className="daily-bar">
      <button type="button" className="daily-button" title={t('daily.prevDay')} aria-label={t('daily.prevDay')} onClick={() => openDay(-1)}>
        <Icon name="arrowLeft" size={15} />
      </button>
      <button type="button" className="daily-button labelled" disabled={!today || isToday} onClick={() => today && navigateTo(dailyLink(today))}>
        <Icon name="calendar" size={15} />
        {t('daily.today')}
      </button>
      <button type="button" className="daily-button" title={t('daily.nextDay')} aria-label={t('daily.nextDay')} onClick={() => openDay(1)}>
        <Icon name="arrowRight" size={15} />
      </button>
      <div className="daily-picker-anchor" ref={anchorRef}>
        <button
          type="button"
          className={`daily-button${pickerOpen ? ' pressed' : ''}`}
          aria-expanded={pickerOpen}
          aria-label={t('daily.navLabel')}
          title={t('daily.navLabel')}
          onClick={() => setPickerOpen((open) => !open)}
        >
          <Icon name="calendar" size={15} />
          <Icon name="chevronDown" size={12} />
        </button>
        {pickerOpen && <MonthPicker date={date} today={today} anchorRef={anchorRef} onClose={() => setPickerOpen(false)} />}
      </div>
    </div>
  );
}

interface MonthPickerProps {
  date: string;
  today: string | undefined;
  // Presses inside the anchor (the picker and its toggle) do not count as outside.
  anchorRef: RefObject<HTMLDivElement | null>;
  onClose: () => void;
}

function MonthPicker({ date, today, anchorRef, onClose }: MonthPickerProps) {
  const { view, showMonth } = useMonthView(date, 'narrow');
  const withContent = useEngineQuery('query.dailyNotesWithContent', {}).data;
  const marked = new Set(withContent ?? []);

  useEffect(() => {
    const onDown = (event: MouseEvent) => {
      if (anchorRef.current && event.target instanceof Node && !anchorRef.current.contains(event.target)) onClose();
    };
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape') onClose();
    };
    document.addEventListener('mousedown', onDown);
    document.addEventListener('keydown', onKey);
    return () => {
      document.removeEventListener('mousedown', onDown);
      document.removeEventListener('keydown', onKey);
    };
  }, [anchorRef, onClose]);

  return (
    <div className="month-picker" role="dialog" aria-label={view?.title}>
      <div className="month-head">
        <button type="button" className="icon-button" aria-label="‹" disabled={!view?.previous} onClick={() => view?.previous && showMonth(view.previous)}>
          <Icon name="chevronLeft" size={15} />
        </button>
        <span className="month-title">{view?.title}</span>
        <button type="button" className="icon-button" aria-label="›" disabled={!view?.next} onClick={() => view?.next && showMonth(view.next)}>
          <Icon name="chevronRight" size={15} />
        </button>
      </div>
      <div className="month-grid">
        {(view?.weekdays ?? []).map((letter, i) => (
          <span key={`w${i}`} className="month-weekday">
            {letter}
          </span>
        ))}
        {Array.from({ length: view?.leading ?? 0 }, (_, i) => (
          <span key={`e${i}`} />
        ))}
        {(view?.days ?? []).map((day) => (
          <button
            key={day}
            type="button"
            className={`month-day${day === date ? ' selected' : ''}${day === today ? ' today' : ''}`}
            onMouseDown={(event) => {
              event.preventDefault();
              onClose();
              navigateTo(dailyLink(day));
            }}
          >
            {Number(day.slice(8))}
            {marked.has(day) && day !== date && <span className="month-dot" />}
          </button>
        ))}
      </div>
    </div>
  );
}
