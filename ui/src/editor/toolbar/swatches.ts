// How the colour pickers lay out and draw their swatches.

/** Swatches per row in a colour picker. */
export const kSwatchesPerRow = 4;

/** Swatches split into rows of four, in palette order. */
export function swatchRows<T>(swatches: readonly T[]): T[][] {
  const rows: T[][] = [];
  for (let i = 0; i < swatches.length; i += kSwatchesPerRow) rows.push(swatches.slice(i, i + kSwatchesPerRow));
  return rows;
}

function channel(hex: string): number {
  const value = parseInt(hex, 16) / 255;
  return value <= 0.04045 ? value / 12.92 : ((value + 0.055) / 1.055) ** 2.4;
}

/**
 * Whether a "#rrggbb" colour is so light or so dark that a letter drawn in it
 * vanishes on one of the themes' surfaces (the swatch then gets a contrasting
 * backdrop in that theme); null for other values.
 */
export function colorTone(color: string | null): 'light' | 'dark' | null {
  const match = /^#([0-9a-f]{2})([0-9a-f]{2})([0-9a-f]{2})$/i.exec(color ?? '');
  if (!match) return null;
  const [, r, g, b] = match as unknown as [string, string, string, string];
  const luminance = 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b);
  if (luminance > 0.6) return 'light';
  if (luminance < 0.05) return 'dark';
  return null;
}
