// The month picker's grid. Dates are YYYY-MM-DD keys laid out on UTC
// midnights, so no zone or daylight-saving change can shift a day. Date
// arithmetic of the workspace (today, next day) is the engine's.

export interface MonthRef {
  year: number;
  month: number; // 1..12
}

function keyOf(ms: number): string {
  return new Date(ms).toISOString().slice(0, 10);
}

export function monthOf(date: string): MonthRef {
  const [year, month] = date.split('-').map(Number) as [number, number];
  return { year, month };
}

export function stepMonth(ref: MonthRef, step: number): MonthRef {
  const index = ref.year * 12 + (ref.month - 1) + step;
  return { year: Math.floor(index / 12), month: (index % 12) + 1 };
}

/** Empty cells before the 1st (Monday 0 … Sunday 6) and the dates of the month. */
export function monthGrid(ref: MonthRef): { leading: number; dates: string[] } {
  const first = Date.UTC(ref.year, ref.month - 1, 1);
  const leading = (new Date(first).getUTCDay() + 6) % 7;
  const days = new Date(Date.UTC(ref.year, ref.month, 0)).getUTCDate();
  const dates: string[] = [];
  for (let day = 0; day < days; day += 1) dates.push(keyOf(first + day * 86_400_000));
  return { leading, dates };
}

/** "January 2025" in the interface language, first letter capitalised. */
export function monthTitle(ref: MonthRef, language: string): string {
  const text = new Intl.DateTimeFormat(language, { month: 'long', year: 'numeric', timeZone: 'UTC' }).format(Date.UTC(ref.year, ref.month - 1, 1));
  return text.charAt(0).toLocaleUpperCase(language) + text.slice(1);
}

/** Seven narrow weekday letters, Monday first. */
export function weekdayLetters(language: string): string[] {
  const format = new Intl.DateTimeFormat(language, { weekday: 'narrow', timeZone: 'UTC' });
  // 2024-01-01 was a Monday.
  return Array.from({ length: 7 }, (_, i) => format.format(Date.UTC(2024, 0, 1 + i)));
}
