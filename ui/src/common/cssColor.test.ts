// The colour grammar over the table the engine's tests read too, so both agree.
import { describe, expect, it } from 'vitest';
import { cssColorOrNull, isCssColor } from './cssColor';

const fixtures = import.meta.glob<{ default: { accepted: string[]; refused: string[] } }>(
  '../../../tests/fixtures/colors/css_colors.json',
  { eager: true },
);
const cases = Object.values(fixtures)[0].default;

describe('isCssColor', () => {
  it.each(cases.accepted)('accepts %j', (value) => {
    expect(isCssColor(value)).toBe(true);
  });
  it.each(cases.refused)('refuses %j', (value) => {
    expect(isCssColor(value)).toBe(false);
  });
  it('refuses what is not text', () => {
    for (const value of [null, undefined, 5, {}, ['red']]) expect(isCssColor(value)).toBe(false);
  });
  it('gives the trimmed colour or null', () => {
    expect(cssColorOrNull(' #ef4444 ')).toBe('#ef4444');
    expect(cssColorOrNull('red;position:fixed')).toBeNull();
  });
});
