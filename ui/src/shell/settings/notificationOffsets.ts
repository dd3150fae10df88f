/** The reminder offsets in the order the settings offer them. */
export const kOfferedOffsets = ['1d', '1h', 'atDue'] as const;

/** The stored offsets with `offset` ticked (added at the end) or unticked. */
export function toggledOffsets(offsets: readonly string[], offset: string): string[] {
  return offsets.includes(offset) ? offsets.filter((name) => name !== offset) : [...offsets, offset];
}
