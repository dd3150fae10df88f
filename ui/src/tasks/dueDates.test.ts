import { describe, expect, it } from 'vitest';
import { dueDatePatch, type DueState } from './dueDatePatch';
import { dateKeyInZone, endOfDayInstant, formatDate, formatTime, setTimeOfDay } from './dueDates';
import { relativeDueLabel } from './relativeDue';

const kMoscow = 'Europe/Moscow';
const kBerlin = 'Europe/Berlin';
const kNewYork = 'America/New_York';

describe('due dates in the workspace zone', () => {
  it.each([
    ['2025-03-05', kMoscow, '2025-03-05T20:59:59.999Z'],
    ['2025-03-05', 'UTC', '2025-03-05T23:59:59.999Z'],
    ['2025-07-01', kBerlin, '2025-07-01T21:59:59.999Z'],
    ['2025-01-15', kBerlin, '2025-01-15T22:59:59.999Z'],
    // The day New York's clocks go forward, and the day they go back.
    ['2025-03-09', kNewYork, '2025-03-10T03:59:59.999Z'],
    ['2025-11-02', kNewYork, '2025-11-03T04:59:59.999Z'],
    ['2024-12-31', 'Pacific/Kiritimati', '2024-12-31T09:59:59.999Z'],
  ])('the end of %s in %s is %s', (date, zone, iso) => {
    const instant = endOfDayInstant(date, zone);
    expect(new Date(instant).toISOString()).toBe(iso);
    expect(dateKeyInZone(instant, zone)).toBe(date);
  });

  it('sets the time of day within the instant’s own calendar day', () => {
    const due = endOfDayInstant('2025-03-09', kNewYork);
    expect(new Date(setTimeOfDay(due, 9, 0, kNewYork)).toISOString()).toBe('2025-03-09T13:00:00.000Z');
    expect(new Date(setTimeOfDay(due, 1, 30, kNewYork)).toISOString()).toBe('2025-03-09T06:30:00.000Z');
  });

  it('formats days and times with two-digit fields in the zone', () => {
    const due = Date.parse('2025-03-04T22:05:00Z');
    expect(formatDate(due, kMoscow)).toBe('05.03.2025');
    expect(formatTime(due, kMoscow)).toBe('01:05');
    expect(formatDate(due, 'UTC')).toBe('04.03.2025');
  });
});

describe('the properties panel’s due-date changes', () => {
  const zone = kMoscow;
  const at = (iso: string) => Date.parse(iso);
  const endOf5th = endOfDayInstant('2025-03-05', zone);

  it('walks the exact-time switch and the time picker through one day', () => {
    let state: DueState = { dueDate: endOf5th, dueHasTime: false };
    const apply = (patch: ReturnType<typeof dueDatePatch>) => {
      state = { dueDate: patch?.dueDate !== undefined ? patch.dueDate : state.dueDate, dueHasTime: patch?.dueHasTime ?? state.dueHasTime };
    };
    apply(dueDatePatch(state, { kind: 'exactTime', on: true }, zone));
    expect(state).toEqual({ dueDate: at('2025-03-05T06:00:00Z'), dueHasTime: true });
    apply(dueDatePatch(state, { kind: 'time', hour: 14, minute: 30 }, zone));
    expect(formatDate(state.dueDate!, zone) + ' ' + formatTime(state.dueDate!, zone)).toBe('05.03.2025 14:30');
    apply(dueDatePatch(state, { kind: 'day', date: '2025-03-08' }, zone));
    expect(formatDate(state.dueDate!, zone) + ' ' + formatTime(state.dueDate!, zone)).toBe('08.03.2025 14:30');
    apply(dueDatePatch(state, { kind: 'exactTime', on: false }, zone));
    expect(state).toEqual({ dueDate: endOfDayInstant('2025-03-08', zone), dueHasTime: false });
  });

  it.each([
    ['a day, switch off', { dueDate: null, dueHasTime: false }, { kind: 'day', date: '2025-03-05' }, { dueDate: endOf5th }],
    ['a day, switch on, no due date: 09:00', { dueDate: null, dueHasTime: true }, { kind: 'day', date: '2025-03-05' }, { dueDate: at('2025-03-05T06:00:00Z') }],
    ['clearing keeps the switch', { dueDate: endOf5th, dueHasTime: true }, { kind: 'clear' }, { dueDate: null }],
    ['a time without a due date changes nothing', { dueDate: null, dueHasTime: true }, { kind: 'time', hour: 10, minute: 0 }, null],
    ['switch on without a due date', { dueDate: null, dueHasTime: false }, { kind: 'exactTime', on: true }, { dueHasTime: true }],
  ] as const)('%s', (_name, state, action, patch) => {
    expect(dueDatePatch(state, action, zone)).toEqual(patch);
  });
});

describe('relative due label', () => {
  const t = (key: string, params?: Record<string, string | number>) => `${key}${params ? JSON.stringify(params) : ''}`;
  const where = { zone: 'UTC', language: 'en' };
  const now = Date.parse('2025-03-05T12:00:00Z');
  const minutes = (n: number) => n * 60_000;
  const hours = (n: number) => n * 3_600_000;
  const days = (n: number) => n * 86_400_000;

  it.each([
    ['overdue under 12 h', -(hours(3) + minutes(20)), 'due.overdueHoursMins{"h":3,"m":20}', true],
    ['overdue 12 h', -hours(12), 'due.overdueHours{"h":12}', true],
    ['overdue 47 h', -(hours(47) + minutes(59)), 'due.overdueHours{"h":47}', true],
    ['overdue 2 days', -hours(48), 'due.overdueDays{"d":2}', true],
    ['overdue over a year', -days(365), 'due.overdueOverYear', true],
    ['due now', 0, 'due.inHoursMins{"h":0,"m":0}', true],
    ['due in 23 h 59 m', hours(23) + minutes(59), 'due.inHoursMins{"h":23,"m":59}', true],
    ['due in 1 d 5 h', hours(29), 'due.inDaysHours{"d":1,"h":5}', false],
    ['due in 7 days', days(7), 'due.inDays{"d":7}', false],
    ['due in 364 days', days(364) + hours(23), 'due.inDays{"d":364}', false],
    ['due in a year', days(365), 'due.inOverYear', false],
  ])('%s', (_name, diff, text, urgent) => {
    const label = relativeDueLabel(now + diff, false, now, t, where);
    expect(label.text).toBe(text);
    expect(label.isUrgent).toBe(urgent);
    expect(label.color.includes('overdue')).toBe(urgent);
  });

  it('shows a done task’s short date, muted, whatever the distance', () => {
    const label = relativeDueLabel(now - days(3), true, now, t, where);
    expect(label).toEqual({ text: 'Mar 2', color: 'var(--text-muted)', isUrgent: false });
  });
});
