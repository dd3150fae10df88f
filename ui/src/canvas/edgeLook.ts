// How an edge is drawn from its stored style and the board settings, the
// arrowheads the board defines (one per colour), and the merge of an edge bar
// change into a stored style.
import type { CSSProperties } from 'react';
import type { CanvasSettings, EdgeStyle } from './model';

export const kDefaultEdgeColor = '#b1b1b7';
/** What a colour input shows while nothing is set. */
export const kUnsetInputColor = '#94a3b8';
export const kEdgeWidths = { thin: 1, medium: 2, thick: 3.5 } as const;
export type EdgeWidth = keyof typeof kEdgeWidths;
export type FlowEdgeType = 'default' | 'smoothstep' | 'straight';

export interface EdgeLook {
  type: FlowEdgeType;
  color: string;
  style: CSSProperties;
  markerEnd: string;
}

function nonEmpty(color: string | undefined | null): string | null {
  return typeof color === 'string' && color !== '' ? color : null;
}

/** The marker id of a colour: the prefix, a hyphen and the colour's ASCII letters and digits. */
export function arrowMarkerId(color: string): string {
  return `veltra-arrow-end-${color.replace(/[^A-Za-z0-9]/g, '')}`;
}

export function edgeStrokeWidth(settings: CanvasSettings | undefined): number {
  const width = settings?.edge?.width;
  return width && width in kEdgeWidths ? kEdgeWidths[width] : kEdgeWidths.medium;
}

export function edgeColor(style: EdgeStyle | undefined, settings: CanvasSettings | undefined): string {
  return nonEmpty(style?.color) ?? nonEmpty(settings?.edge?.color) ?? kDefaultEdgeColor;
}

export function edgeLook(style: EdgeStyle | undefined, settings: CanvasSettings | undefined): EdgeLook {
  const color = edgeColor(style, settings);
  const type: FlowEdgeType = style?.type === 'bezier' ? 'default' : style?.type === 'straight' ? 'straight' : 'smoothstep';
  const css: CSSProperties = { stroke: color, strokeWidth: edgeStrokeWidth(settings) };
  if (style?.dashed === true) css.strokeDasharray = '6 4';
  return { type, color, style: css, markerEnd: arrowMarkerId(color) };
}

/** The colours that need an arrowhead: the default, the settings' edge colour, every colour in use. */
export function markerColors(styles: readonly (EdgeStyle | undefined)[], settings: CanvasSettings | undefined): string[] {
  const colors = new Set<string>([kDefaultEdgeColor]);
  const settingsColor = nonEmpty(settings?.edge?.color);
  if (settingsColor) colors.add(settingsColor);
  for (const style of styles) colors.add(edgeColor(style, settings));
  return [...colors];
}

/**
 * An edge bar change merged into a stored style: the stepped type, a false
 * dash and an empty colour are dropped, and a style left empty is none.
 */
export function mergeEdgeStyle(current: EdgeStyle | undefined, change: Partial<EdgeStyle>): EdgeStyle | undefined {
  const merged: EdgeStyle = { ...current, ...change };
  const result: EdgeStyle = {};
  if (nonEmpty(merged.color)) result.color = merged.color as string;
  if (merged.dashed === true) result.dashed = true;
  if (merged.type === 'bezier' || merged.type === 'straight') result.type = merged.type;
  return Object.keys(result).length > 0 ? result : undefined;
}
