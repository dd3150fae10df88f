import { describe, expect, it } from 'vitest';
import { toggledOffsets } from './notificationOffsets';

describe('toggledOffsets', () => {
  it.each([
    [['atDue', '1d'], '1h', ['atDue', '1d', '1h']],
    [['atDue', '1d'], 'atDue', ['1d']],
    [[], '1d', ['1d']],
    [['1h'], '1h', []],
  ])('%j toggling %s gives %j', (offsets, offset, expected) => {
    expect(toggledOffsets(offsets, offset)).toEqual(expected);
  });
});
