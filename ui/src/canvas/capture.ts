// The picture of the board for export: its viewport layer rendered at pixel
// ratio 2 on white, either as the view shows it or with the whole board fitted.
import { toPng } from 'html-to-image';
import type { Viewport } from '@xyflow/react';
import type { Rect } from './guides';

export type ExportFormat = 'png' | 'pdf';
export type ExportExtent = 'whole' | 'view';

const kPadding = 0.12;
const kMinZoom = 0.2;
const kMaxZoom = 2.5;

/** The transform that fits every node into W × H with some padding, centred. */
export function wholeBoardTransform(rects: readonly Rect[], width: number, height: number): Viewport {
  if (rects.length === 0) return { x: 0, y: 0, zoom: 1 };
  const x0 = Math.min(...rects.map((r) => r.x));
  const y0 = Math.min(...rects.map((r) => r.y));
  const bw = Math.max(...rects.map((r) => r.x + r.width)) - x0 || 1;
  const bh = Math.max(...rects.map((r) => r.y + r.height)) - y0 || 1;
  const zoom = Math.min(kMaxZoom, Math.max(kMinZoom, Math.min(width / (bw * (1 + kPadding)), height / (bh * (1 + kPadding)))));
  return { x: width / 2 - (x0 + bw / 2) * zoom, y: height / 2 - (y0 + bh / 2) * zoom, zoom };
}

/** Parts of the layer that are controls, not content. */
const kLeftOut = ['react-flow__handle', 'react-flow__resize-control', 'react-flow__node-toolbar'];

export async function captureBoard(
  board: HTMLElement,
  extent: ExportExtent,
  viewport: Viewport,
  rects: readonly Rect[],
): Promise<{ png: string; width: number; height: number }> {
  const flow = board.querySelector<HTMLElement>('.react-flow');
  const layer = board.querySelector<HTMLElement>('.react-flow__viewport');
  if (!flow || !layer) throw new Error('the board is not drawn');
  const bounds = flow.getBoundingClientRect();
  const width = Math.round(bounds.width);
  const height = Math.round(bounds.height);
  const { x, y, zoom } = extent === 'view' ? viewport : wholeBoardTransform(rects, width, height);
  board.classList.add('capturing');
  try {
    const png = await toPng(layer, {
      width,
      height,
      pixelRatio: 2,
      backgroundColor: '#ffffff',
      style: { width: `${width}px`, height: `${height}px`, transform: `translate(${x}px, ${y}px) scale(${zoom})` },
      filter: (element) => !(element instanceof HTMLElement && kLeftOut.some((name) => element.classList.contains(name))),
    });
    return { png, width, height };
  } finally {
    board.classList.remove('capturing');
  }
}
