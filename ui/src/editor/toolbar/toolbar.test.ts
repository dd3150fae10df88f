// Where the selection toolbar and its colour pickers go, and how swatches are laid out and drawn.
import { describe, expect, it } from 'vitest';
import type { Rect } from '../../common/popovers/placement';
import { kBackgroundColors, kTextColors } from '../palettes';
import { colorTone, swatchRows } from './swatches';
import { anchorEnd, pickerOpensUpward, toolbarPlacement } from './toolbarPlacement';

const box = (left: number, top: number, width = 2, height = 20): Rect => ({
  left,
  top,
  right: left + width,
  bottom: top + height,
});

describe('the end the toolbar hangs on', () => {
  // A selection from (100, 300) on one line to (400, 360) two lines further down.
  const start = box(100, 300);
  const end = box(400, 360);
  // [what, release point, head is the end, expected]
  const cases: [string, { x: number; y: number } | null, boolean, 'start' | 'end'][] = [
    ['released at the end', { x: 405, y: 370 }, false, 'end'],
    ['released at the start (dragged backwards)', { x: 95, y: 305 }, true, 'start'],
    ['released below the text, nearer the end', { x: 300, y: 420 }, false, 'end'],
    ['released left of the text, nearer the start', { x: 20, y: 310 }, true, 'start'],
    ['keyboard selection growing forwards', null, true, 'end'],
    ['keyboard selection growing backwards', null, false, 'start'],
  ];
  it.each(cases)('%s', (_what, release, headIsEnd, expected) => {
    expect(anchorEnd(start, end, release, headIsEnd)).toBe(expected);
  });
});

describe('toolbar placement', () => {
  const size = { width: 400, height: 38 };
  const viewport = { width: 1200, height: 800, top: 50 };

  it('sits above the anchor, centred on it', () => {
    expect(toolbarPlacement(box(600, 300), size, viewport, false)).toEqual({ left: 401, top: 254, below: false });
  });

  it('goes below when there is no room above the scroll area top', () => {
    expect(toolbarPlacement(box(600, 70), size, viewport, false)).toEqual({ left: 401, top: 98, below: true });
  });

  it('goes below inside a table, unless there is no room there', () => {
    expect(toolbarPlacement(box(600, 300), size, viewport, true).below).toBe(true);
    expect(toolbarPlacement(box(600, 760), size, viewport, true)).toEqual({ left: 401, top: 714, below: false });
  });

  it('stays 8 px inside the window at both sides', () => {
    expect(toolbarPlacement(box(30, 300), size, viewport, false).left).toBe(8);
    expect(toolbarPlacement(box(1190, 300), size, viewport, false).left).toBe(1200 - 8 - 400);
  });

  it('stays over the scroll area when it is wide enough, else only inside the window', () => {
    const area = { ...viewport, left: 260, right: 900 };
    expect(toolbarPlacement(box(300, 300), size, area, false).left).toBe(268);
    expect(toolbarPlacement(box(880, 300), size, area, false).left).toBe(900 - 8 - 400);
    const narrow = { ...viewport, left: 260, right: 600 };
    expect(toolbarPlacement(box(300, 300), size, narrow, false).left).toBe(101);
  });
});

describe('colour pickers', () => {
  it('open upwards when less than 110 px remain below the button', () => {
    expect([pickerOpensUpward(600, 800), pickerOpensUpward(690, 800), pickerOpensUpward(691, 800)]).toEqual([
      false,
      false,
      true,
    ]);
  });

  it('lay swatches out four to a row, in palette order', () => {
    expect(swatchRows(kTextColors).map((row) => row.length)).toEqual([4, 4, 3]);
    expect(swatchRows(kBackgroundColors).map((row) => row.length)).toEqual([4, 4, 1]);
    expect(swatchRows(kTextColors).flat()).toEqual(kTextColors);
    expect(kTextColors[0]!.value).toBeNull();
    expect(kBackgroundColors[0]!.value).toBeNull();
  });

  it('give a contrasting backdrop only to letters too light or too dark for a theme', () => {
    const tones = Object.fromEntries(kTextColors.map((color) => [color.labelKey, colorTone(color.value)]));
    expect(tones).toEqual({
      'palette.default': null,
      'palette.red': null,
      'palette.orange': null,
      'palette.yellow': null,
      'palette.green': null,
      'palette.blue': null,
      'palette.purple': null,
      'palette.pink': null,
      'palette.gray': null,
      'palette.dark': 'dark',
      'palette.light': 'light',
    });
    expect([colorTone('#FFFFFF'), colorTone('#000000'), colorTone('red'), colorTone('#fff')]).toEqual(['light', 'dark', null, null]);
  });
});
