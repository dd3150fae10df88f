// The stored canvas and the board's nodes and edges: how one becomes the
// other. The engine reads and writes the stored form (defaults, frames first,
// the writing rules); the board keeps the toolkit's view of it.
import type { Edge, Node, Viewport } from '@xyflow/react';
import type { Canvas, CanvasEdge, CanvasEdgeStyle, CanvasHandle, CanvasNode, CanvasNodeType, CanvasSettings } from './canvasOps';
import { edgeLook } from './edgeLook';

export type NodeKind = CanvasNodeType;
export type EdgeStyle = CanvasEdgeStyle;
export type { CanvasSettings };
export type StoredNode = CanvasNode;
export type StoredEdge = CanvasEdge;
export type StoredCanvas = Canvas;

export type BoardNode = Node<Record<string, unknown>, NodeKind>;
export type BoardEdge = Edge<{ style?: EdgeStyle }>;

export const kNoteColor = '#fde68a';
export const kFrameColor = '#64748b';
export const kFrameDefaultSize = { width: 320, height: 220 };

export function toBoardNode(node: StoredNode, selected = false): BoardNode {
  const board: BoardNode = { id: node.id, type: node.type, position: { ...node.position }, data: { ...node.data } };
  if (node.width) board.width = node.width;
  // A card grows with its text: its stored height is the least it is drawn at.
  if (node.height && (node.type === 'taskCard' || node.type === 'projectCard')) board.style = { minHeight: node.height };
  else if (node.height) board.height = node.height;
  if (node.parentId) board.parentId = node.parentId;
  if (selected) board.selected = true;
  return board;
}

export function toBoardEdge(edge: StoredEdge, settings: CanvasSettings | undefined, selected = false): BoardEdge {
  const board: BoardEdge = { id: edge.id, source: edge.source, target: edge.target, data: {} };
  if (edge.sourceHandle) board.sourceHandle = edge.sourceHandle;
  if (edge.targetHandle) board.targetHandle = edge.targetHandle;
  if (edge.label) board.label = edge.label;
  if (edge.style) board.data = { style: edge.style };
  if (selected) board.selected = true;
  return styledEdge(board, settings);
}

/** The edge drawn as its style and the settings say. */
export function styledEdge(edge: BoardEdge, settings: CanvasSettings | undefined): BoardEdge {
  const look = edgeLook(edge.data?.style, settings);
  return { ...edge, type: look.type, style: look.style, markerEnd: look.markerEnd };
}

function size(measured: number | undefined, given: number | undefined): number | undefined {
  const value = measured ?? given;
  return value !== undefined && Number.isFinite(value) && value > 0 ? value : undefined;
}

export function toStoredNode(node: BoardNode): StoredNode {
  // The board keeps each node's data as the engine read it, so its shape follows the type.
  const stored = { id: node.id, type: node.type ?? 'note', position: { x: node.position.x, y: node.position.y }, data: node.data } as unknown as StoredNode;
  const width = size(node.measured?.width, node.width);
  const height = size(node.measured?.height, node.height);
  if (width !== undefined) stored.width = width;
  if (height !== undefined) stored.height = height;
  if (node.parentId) stored.parentId = node.parentId;
  return stored;
}

export function toStoredEdge(edge: BoardEdge): StoredEdge {
  const stored: StoredEdge = { id: edge.id, source: edge.source, target: edge.target };
  if (edge.sourceHandle) stored.sourceHandle = edge.sourceHandle as CanvasHandle;
  if (edge.targetHandle) stored.targetHandle = edge.targetHandle as CanvasHandle;
  if (typeof edge.label === 'string' && edge.label !== '') stored.label = edge.label;
  if (edge.data?.style) stored.style = edge.data.style;
  return stored;
}

export function toStoredCanvas(nodes: readonly BoardNode[], edges: readonly BoardEdge[], viewport: Viewport, settings: CanvasSettings | undefined): StoredCanvas {
  const canvas: StoredCanvas = { nodes: nodes.map(toStoredNode), edges: edges.map(toStoredEdge), viewport: { x: viewport.x, y: viewport.y, zoom: viewport.zoom } };
  if (settings) canvas.settings = settings;
  return canvas;
}

/** Frames lead the node list (drawn behind); the order within each kind stays. */
export function framesFirst<T extends { type?: string }>(nodes: readonly T[]): T[] {
  return [...nodes.filter((node) => node.type === 'frame'), ...nodes.filter((node) => node.type !== 'frame')];
}

/** The complete settings record: every part never set filled with its default. */
export function fullSettings(settings: CanvasSettings | undefined): Required<Omit<CanvasSettings, 'handleColor'>> & Pick<CanvasSettings, 'handleColor'> {
  const full = {
    showProgress: settings?.showProgress === true,
    background: { variant: settings?.background?.variant ?? 'dots', color: settings?.background?.color ?? '' },
    edge: { color: settings?.edge?.color ?? '', width: settings?.edge?.width ?? 'medium' },
  } as const;
  return settings?.handleColor ? { ...full, handleColor: settings.handleColor } : full;
}
