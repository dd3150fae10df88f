// The due badge's text: how far the due instant is from now, in whole
// hours, minutes and days, or the short date for a done task.
import { formatShortDate } from './dueDates';

export type Translate = (key: string, params?: Record<string, string | number>) => string;

export interface RelativeDue {
  text: string;
  color: string;
  isUrgent: boolean;
}

const kMinute = 60_000;
const kHour = 3_600_000;
const kDay = 86_400_000;
const kUrgentColor = 'var(--color-overdue, #ef4444)';
const kCalmColor = 'var(--text-secondary, var(--text-muted))';

export function relativeDueLabel(
  due: number,
  done: boolean,
  now: number,
  t: Translate,
  where: { zone: string; language: string },
): RelativeDue {
  if (done) return { text: formatShortDate(due, where.zone, where.language), color: 'var(--text-muted)', isUrgent: false };
  const diff = due - now;
  const span = Math.abs(diff);
  const minutes = Math.floor(span / kMinute);
  const hours = Math.floor(span / kHour);
  const days = Math.floor(span / kDay);
  const urgent = (text: string): RelativeDue => ({ text, color: kUrgentColor, isUrgent: true });
  const calm = (text: string): RelativeDue => ({ text, color: kCalmColor, isUrgent: false });
  if (diff < 0) {
    if (hours < 12) return urgent(t('due.overdueHoursMins', { h: hours, m: minutes - hours * 60 }));
    if (hours < 48) return urgent(t('due.overdueHours', { h: hours }));
    if (days < 365) return urgent(t('due.overdueDays', { d: days }));
    return urgent(t('due.overdueOverYear'));
  }
  if (hours < 24) return urgent(t('due.inHoursMins', { h: hours, m: minutes - hours * 60 }));
  if (days < 7) return calm(t('due.inDaysHours', { d: days, h: hours - days * 24 }));
  if (days < 365) return calm(t('due.inDays', { d: days }));
  return calm(t('due.inOverYear'));
}
