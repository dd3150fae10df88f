// The colours the editor offers for text, backgrounds and table cell fills.
// The first entry of each palette has no value: choosing it removes the colour.

export interface PaletteColor {
  /** Shown as the swatch's tooltip and in menu titles ("Red text"). */
  label: string;
  /** CSS colour, or null for "remove the colour". */
  value: string | null;
}

export const kTextColors: readonly PaletteColor[] = [
  { label: 'Default', value: null },
  { label: 'Red', value: '#ef4444' },
  { label: 'Orange', value: '#f97316' },
  { label: 'Yellow', value: '#eab308' },
  { label: 'Green', value: '#22c55e' },
  { label: 'Blue', value: '#3b82f6' },
  { label: 'Purple', value: '#8b5cf6' },
  { label: 'Pink', value: '#ec4899' },
  { label: 'Gray', value: '#64748b' },
  { label: 'Dark', value: '#1e293b' },
  { label: 'Light', value: '#e2e8f0' },
];

/** Background (highlight) colours; also the table cell fills. */
export const kBackgroundColors: readonly PaletteColor[] = [
  { label: 'None', value: null },
  { label: 'Yellow', value: '#fef08a' },
  { label: 'Orange', value: '#fed7aa' },
  { label: 'Red', value: '#fecaca' },
  { label: 'Green', value: '#bbf7d0' },
  { label: 'Blue', value: '#bfdbfe' },
  { label: 'Purple', value: '#ddd6fe' },
  { label: 'Pink', value: '#fbcfe8' },
  { label: 'Gray', value: '#e2e8f0' },
];
