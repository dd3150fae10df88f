// One task at a time, in sorted order, with keys to move and complete.
import { useEffect, useRef } from 'react';
import { useT } from '../../../i18n';
import { DueText, PriorityBadge, ProjectBadge, StatusBadge, priorityColor, useRowContextMenu } from '../../rows/parts';
import { goToTask, useRowActions } from '../../rows/rowActions';
import type { AllTasksResult, ViewRow } from '../../viewOps';

const kDots = 12;

function isTyping(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  return target.isContentEditable || target.tagName === 'INPUT' || target.tagName === 'TEXTAREA';
}

function FocusCard({ row, onDone, onSkip }: { row: ViewRow; onDone: () => void; onSkip: () => void }) {
  const { t } = useT();
  const { complete } = useRowActions();
  const onContextMenu = useRowContextMenu(row);
  const done = row.status === 'done';
  return (
    <div className={`view-focus-card${done ? ' done' : ''}`} style={{ borderLeftColor: priorityColor(row) }} data-task-id={row.id} onContextMenu={onContextMenu}>
      <div className="view-focus-badges">
        <PriorityBadge row={row} />
        <StatusBadge row={row} />
        <ProjectBadge row={row} maxWidth={160} />
      </div>
      <div className="view-focus-text">{row.text}</div>
      {row.due && <DueText row={row} />}
      <div className="view-focus-actions">
        {done ? (
          <button type="button" className="btn" onClick={() => complete(row)}>
            {t('focus.markIncomplete')}
          </button>
        ) : (
          <button type="button" className="btn btn-primary" onClick={onDone}>
            {t('focus.doneEnter')}
          </button>
        )}
        <button type="button" className="btn" title={t('focus.goToTaskTitle')} onClick={() => goToTask(row)}>
          {t('focus.goToTask')}
        </button>
        <button type="button" className="btn" onClick={onSkip}>
          {t('focus.skip')}
        </button>
      </div>
    </div>
  );
}

/** `setPosition` asks for another task; the engine clamps it to the list and answers the one shown. */
export function FocusMode({ result, setPosition }: { result: AllTasksResult; setPosition: (position: number) => void }) {
  const { t } = useT();
  const { complete } = useRowActions();
  const total = result.shown;
  const current = result.position ?? 0;
  const row = result.rows?.[0];
  const state = useRef({ current, total, row, complete, setPosition });
  state.current = { current, total, row, complete, setPosition };

  const next = () => setPosition(Math.min(current + 1, Math.max(0, total - 1)));
  const previous = () => setPosition(Math.max(0, current - 1));
  const doneAndNext = () => {
    if (!row || row.status === 'done') return;
    complete(row);
    next();
  };
  const doneRef = useRef(doneAndNext);
  doneRef.current = doneAndNext;

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (isTyping(event.target) || event.defaultPrevented) return;
      const { current: at, total: count, setPosition: move } = state.current;
      if (event.key === 'ArrowRight' || event.key === 'ArrowDown') {
        event.preventDefault();
        move(Math.min(at + 1, Math.max(0, count - 1)));
      } else if (event.key === 'ArrowLeft' || event.key === 'ArrowUp') {
        event.preventDefault();
        move(Math.max(0, at - 1));
      } else if (event.key === 'Enter') {
        // The card's own buttons act on Enter by themselves.
        if (event.target instanceof HTMLElement && event.target.closest('.view-focus button')) return;
        event.preventDefault();
        doneRef.current();
      }
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, []);

  if (!row || total === 0) return <div className="view-empty">{t('views.noFocusTasks')}</div>;
  const percent = Math.round(((current + 1) / total) * 100);
  return (
    <div className="view-focus">
      <div className="view-focus-progress">
        <span>{t('focus.progress', { current: current + 1, total })}</span>
        <span>{t('focus.percentThrough', { percent })}</span>
      </div>
      <div className="view-progress-bar">
        <div style={{ width: `${((current + 1) / total) * 100}%` }} />
      </div>
      <FocusCard row={row} onDone={doneAndNext} onSkip={next} />
      <div className="view-focus-nav">
        <button type="button" className="btn" disabled={current === 0} style={current === 0 ? { opacity: 0.4 } : undefined} onClick={previous}>
          {t('focus.previous')}
        </button>
        <span className="view-focus-dots">
          {Array.from({ length: Math.min(total, kDots) }, (_, index) => (
            <button
              key={index}
              type="button"
              aria-label={String(index + 1)}
              className={`view-focus-dot${index === current ? ' current' : ''}`}
              onClick={() => setPosition(index)}
            />
          ))}
          {total > kDots && <span className="view-muted">+{total - kDots}</span>}
        </span>
        <button type="button" className="btn" disabled={current >= total - 1} onClick={next}>
          {t('focus.next')}
        </button>
      </div>
      <div className="view-focus-hint">{t('focus.keyboardHint')}</div>
    </div>
  );
}
