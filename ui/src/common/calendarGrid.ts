// The month shown by a date picker. The engine lays the month out (weeks from
// Monday, today and the chosen day in the workspace's zone, names in the
// interface language); the page keeps only which month is shown.
import { useState } from 'react';
import { useEngineQuery } from '../engine/hooks';

export interface MonthView {
  month: string; // YYYY-MM
  previous: string | null;
  next: string | null;
  title: string;
  weekdays: string[]; // Monday first
  leading: number; // empty cells before the 1st
  days: string[]; // YYYY-MM-DD
  today: string;
  selected: string | null;
}

declare module '../engine/protocol' {
  interface OpTable {
    'calendar.month': {
      args: { month?: string; selected?: string | number | null; weekdays: 'short' | 'narrow' };
      result: MonthView;
    };
  }
}

/** The month of `selected` (a day key or an instant), else today's, until the user steps. */
export function useMonthView(selected: string | number | null, weekdays: 'short' | 'narrow') {
  const [month, setMonth] = useState<string | undefined>(undefined);
  const { data } = useEngineQuery('calendar.month', month === undefined ? { selected, weekdays } : { month, selected, weekdays });
  return { view: data, showMonth: setMonth };
}
