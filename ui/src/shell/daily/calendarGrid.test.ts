import { describe, expect, it } from 'vitest';
import { monthGrid, monthTitle, stepMonth, weekdayLetters } from './calendarGrid';

describe('calendar grid', () => {
  it('steps across year ends both ways', () => {
    expect(stepMonth({ year: 2024, month: 12 }, 1)).toEqual({ year: 2025, month: 1 });
    expect(stepMonth({ year: 2025, month: 1 }, -1)).toEqual({ year: 2024, month: 12 });
  });

  it('starts the grid on Monday', () => {
    // 1 January 2025 was a Wednesday; 1 September 2024 a Sunday.
    expect(monthGrid({ year: 2025, month: 1 }).leading).toBe(2);
    expect(monthGrid({ year: 2024, month: 9 }).leading).toBe(6);
    expect(monthGrid({ year: 2024, month: 2 }).dates).toHaveLength(29);
    expect(monthGrid({ year: 2025, month: 1 }).dates[30]).toBe('2025-01-31');
  });

  it('names the month in the interface language, capitalised', () => {
    expect(monthTitle({ year: 2025, month: 1 }, 'en')).toBe('January 2025');
    expect(monthTitle({ year: 2025, month: 1 }, 'ru').charAt(0)).toBe('Я');
    expect(weekdayLetters('en')).toEqual(['M', 'T', 'W', 'T', 'F', 'S', 'S']);
  });
});
