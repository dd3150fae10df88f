// Wall-clock arithmetic of due dates in the workspace's zone. The engine keeps
// these rules too but offers no channel op for them, so the pickers compute the
// instants here with Intl, the same way for every zone.

export interface ZonedParts {
  year: number;
  month: number; // 1..12
  day: number;
  hour: number;
  minute: number;
}

const formatters = new Map<string, Intl.DateTimeFormat>();

function partsFormatter(zone: string): Intl.DateTimeFormat {
  let format = formatters.get(zone);
  if (!format) {
    format = new Intl.DateTimeFormat('en-US', {
      timeZone: zone,
      hourCycle: 'h23',
      year: 'numeric',
      month: 'numeric',
      day: 'numeric',
      hour: 'numeric',
      minute: 'numeric',
      second: 'numeric',
    });
    formatters.set(zone, format);
  }
  return format;
}

/** The configured zone, or the device's when the setting is empty. */
export function effectiveZone(setting: string): string {
  return setting || Intl.DateTimeFormat().resolvedOptions().timeZone;
}

function fullParts(ms: number, zone: string): ZonedParts & { second: number } {
  const values: Record<string, number> = {};
  for (const part of partsFormatter(zone).formatToParts(ms)) {
    if (part.type !== 'literal') values[part.type] = Number(part.value);
  }
  return {
    year: values.year!,
    month: values.month!,
    day: values.day!,
    hour: values.hour! % 24,
    minute: values.minute!,
    second: values.second!,
  };
}

export function partsInZone(ms: number, zone: string): ZonedParts {
  const { year, month, day, hour, minute } = fullParts(ms, zone);
  return { year, month, day, hour, minute };
}

/** Milliseconds the zone's wall clock is ahead of UTC at `ms`. */
function zoneOffset(ms: number, zone: string): number {
  const p = fullParts(ms, zone);
  const wall = Date.UTC(p.year, p.month - 1, p.day, p.hour, p.minute, p.second);
  return wall - (ms - (((ms % 1000) + 1000) % 1000));
}

/** The instant showing the given wall-clock time in the zone (a time skipped by a clock change moves forward). */
export function wallClockToInstant(year: number, month: number, day: number, hour: number, minute: number, second: number, millis: number, zone: string): number {
  const wall = Date.UTC(year, month - 1, day, hour, minute, second, millis);
  const first = wall - zoneOffset(wall, zone);
  const second_ = wall - zoneOffset(first, zone);
  return second_;
}

/** YYYY-MM-DD of an instant in the zone. */
export function dateKeyInZone(ms: number, zone: string): string {
  const p = partsInZone(ms, zone);
  return `${p.year}-${String(p.month).padStart(2, '0')}-${String(p.day).padStart(2, '0')}`;
}

function splitKey(date: string): [number, number, number] {
  const [year, month, day] = date.split('-').map(Number) as [number, number, number];
  return [year, month, day];
}

/** 23:59:59.999 of the day in the zone: a date-only due date. */
export function endOfDayInstant(date: string, zone: string): number {
  const [year, month, day] = splitKey(date);
  return wallClockToInstant(year, month, day, 23, 59, 59, 999, zone);
}

/** The day `date` at hour:minute in the zone. */
export function dayAtTime(date: string, hour: number, minute: number, zone: string): number {
  const [year, month, day] = splitKey(date);
  return wallClockToInstant(year, month, day, hour, minute, 0, 0, zone);
}

/** The instant's own calendar day in the zone at hour:minute. */
export function setTimeOfDay(ms: number, hour: number, minute: number, zone: string): number {
  return dayAtTime(dateKeyInZone(ms, zone), hour, minute, zone);
}

const two = (value: number) => String(value).padStart(2, '0');

/** 05.03.2025 */
export function formatDate(ms: number, zone: string): string {
  const p = partsInZone(ms, zone);
  return `${two(p.day)}.${two(p.month)}.${p.year}`;
}

/** 14:30 */
export function formatTime(ms: number, zone: string): string {
  const p = partsInZone(ms, zone);
  return `${two(p.hour)}:${two(p.minute)}`;
}

/** Day number and abbreviated month in the interface language ("Jan 31"). */
export function formatShortDate(ms: number, zone: string, language: string): string {
  return new Intl.DateTimeFormat(language, { timeZone: zone, day: 'numeric', month: 'short' }).format(ms);
}
