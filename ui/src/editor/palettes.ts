// The colours the editor offers: text colours, and background colours that
// also fill table cells. A null value removes the colour.

export interface PaletteColor {
  /** Key of the colour's name in the `palette` dictionary section. */
  labelKey: string;
  value: string | null;
}

export const kTextColors: readonly PaletteColor[] = [
  { labelKey: 'palette.default', value: null },
  { labelKey: 'palette.red', value: '#ef4444' },
  { labelKey: 'palette.orange', value: '#f97316' },
  { labelKey: 'palette.yellow', value: '#eab308' },
  { labelKey: 'palette.green', value: '#22c55e' },
  { labelKey: 'palette.blue', value: '#3b82f6' },
  { labelKey: 'palette.purple', value: '#8b5cf6' },
  { labelKey: 'palette.pink', value: '#ec4899' },
  { labelKey: 'palette.gray', value: '#64748b' },
  { labelKey: 'palette.dark', value: '#1e293b' },
  { labelKey: 'palette.light', value: '#e2e8f0' },
];

export const kBackgroundColors: readonly PaletteColor[] = [
  { labelKey: 'palette.none', value: null },
  { labelKey: 'palette.yellow', value: '#fef08a' },
  { labelKey: 'palette.orange', value: '#fed7aa' },
  { labelKey: 'palette.red', value: '#fecaca' },
  { labelKey: 'palette.green', value: '#bbf7d0' },
  { labelKey: 'palette.blue', value: '#bfdbfe' },
  { labelKey: 'palette.purple', value: '#ddd6fe' },
  { labelKey: 'palette.pink', value: '#fbcfe8' },
  { labelKey: 'palette.gray', value: '#e2e8f0' },
];
