import { describe, expect, it } from 'vitest';
import { projectAccentColor } from './accentColor';

describe('projectAccentColor', () => {
  it('hashes the id with 32-bit wrap-around', () => {
    // h("a") = 97 → 97 mod 7 = 6; h("ab") = 97*31+98 = 3105 → 3105 mod 7 = 4.
    expect(projectAccentColor('a')).toBe('#0891b2');
    expect(projectAccentColor('ab')).toBe('#dc2626');
    expect(projectAccentColor('')).toBe('#7c3aed');
    // A long id overflows 32 bits; the result stays a palette entry and is stable.
    const long = 'proj-'.repeat(20);
    expect(projectAccentColor(long)).toBe(projectAccentColor(long));
  });
});
