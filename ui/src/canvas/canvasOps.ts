// Channel types of the canvas ops and thin typed calls of them. The engine
// reads and writes the stored board, lays it out, aligns, distributes, makes
// and checks the clipboard text, computes the cards' live data and writes the
// exported files; the board draws and edits.
import type { EngineClient } from '../engine/client';
import type { TaskPriority, TaskStatus } from '../engine/protocol';
import { isDesktopHost } from '../engine/token';
import { base64Blob, downloadBlob } from '../common/download';

export type CanvasNodeType = 'note' | 'taskCard' | 'projectCard' | 'frame' | 'image';
export type CanvasHandle = 'top' | 'right' | 'bottom' | 'left';

export interface CanvasPoint {
  x: number;
  y: number;
}

export interface NoteData {
  text: string;
  color: string;
}
export interface FrameData {
  title: string;
  color: string;
}
export interface TaskCardData {
  taskId: string;
  projectId: string;
}
export interface ProjectCardData {
  projectId: string;
}
export interface ImageData {
  /** `veltra-image://` and the SHA-256 hex digest of the picture's data URL. */
  ref: string;
}

interface CanvasNodeBase {
  id: string;
  /** Top-left corner; relative to the parent frame when `parentId` is set. */
  position: CanvasPoint;
  /** Canvas units; absent when zero or unknown. */
  width?: number;
  height?: number;
  /** The frame holding the node; frames never have one. */
  parentId?: string;
}

/** A node as the canvas stores it (and as `canvas.read` answers it, defaults filled). */
export type CanvasNode =
  | (CanvasNodeBase & { type: 'note'; data: NoteData })
  | (CanvasNodeBase & { type: 'frame'; data: FrameData })
  | (CanvasNodeBase & { type: 'taskCard'; data: TaskCardData })
  | (CanvasNodeBase & { type: 'projectCard'; data: ProjectCardData })
  | (CanvasNodeBase & { type: 'image'; data: ImageData });

export type CanvasEdgeType = 'bezier' | 'straight' | 'smoothstep';

export interface CanvasEdgeStyle {
  color?: string;
  dashed?: boolean;
  /** Absent: stepped (`smoothstep`). */
  type?: CanvasEdgeType;
}

export interface CanvasEdge {
  id: string;
  source: string;
  target: string;
  sourceHandle?: CanvasHandle;
  targetHandle?: CanvasHandle;
  label?: string;
  style?: CanvasEdgeStyle;
}

export interface CanvasViewport {
  x: number;
  y: number;
  zoom: number;
}

export type CanvasBackgroundVariant = 'dots' | 'lines' | 'none';
export type CanvasEdgeWidth = 'thin' | 'medium' | 'thick';

export interface CanvasSettings {
  showProgress?: boolean;
  background?: { variant: CanvasBackgroundVariant; color: string };
  edge?: { color: string; width: CanvasEdgeWidth };
  handleColor?: string;
}

/** The project's board as stored in its `canvas` field. */
export interface Canvas {
  nodes: CanvasNode[];
  edges: CanvasEdge[];
  viewport: CanvasViewport;
  settings?: CanvasSettings;
}

/** A node's absolute rectangle, as align and distribute take it. */
export interface CanvasRect {
  id: string;
  x: number;
  y: number;
  width: number;
  height: number;
}

/** A node as tidy-up takes it: its measured size, when known. */
export interface CanvasSize {
  id: string;
  width?: number;
  height?: number;
}

export type CanvasAlignMode = 'left' | 'hCenter' | 'right' | 'top' | 'vCenter' | 'bottom';
export type CanvasAxis = 'horizontal' | 'vertical';

/** New top-left corners by node id; nodes left out do not move. */
export type CanvasPositions = Record<string, CanvasPoint>;

export interface CanvasTaskCard {
  /** False when the task is gone (deleted, or no longer in the card's project). */
  exists: boolean;
  text: string;
  status: TaskStatus;
  priority: TaskPriority;
  /** `relativeDueLabel` of the due date, null without one. */
  dueLabel: { text: string; color: string; isUrgent: boolean } | null;
  statusColor: string;
  priorityColor: string;
  done: boolean;
}

export interface CanvasProgress {
  done: number;
  total: number;
  /** The ratio colour of done / total (zero tasks: the colour of 0). */
  progressColor: string;
  /** round(done / total × 100), 0 without tasks. */
  pct: number;
}

export interface CanvasProjectCard extends CanvasProgress {
  /** False when the project is deleted or in the trash. */
  exists: boolean;
  name: string;
  /** The project's fill colour, else its accent colour. */
  color: string;
}

export interface CanvasCardsArgs {
  projectId: string;
  taskIds: string[];
  projectIds: string[];
  /** The cards inside each frame. */
  frames: Record<string, { taskIds: string[]; projectIds: string[] }>;
  /** The project each task card names: a task found in another project reads as missing. */
  taskProjects?: Record<string, string>;
}

export interface CanvasCards {
  tasks: Record<string, CanvasTaskCard>;
  projects: Record<string, CanvasProjectCard>;
  frames: Record<string, CanvasProgress>;
}

declare module '../engine/protocol' {
  interface OpTable {
    /** The stored board as the canvas shows it; damaged stored text reads as the empty board, `damaged` true. */
    'canvas.read': { args: { projectId: string }; result: { canvas: Canvas; damaged: boolean } };
    /** Stores the whole board (the engine applies the writing rules). */
    updateProjectCanvas: { args: { projectId: string; canvas: Canvas }; result: null };
    /** Layered layout (top to bottom); fewer than two nodes: no positions. */
    'canvas.tidyUp': {
      args: { nodes: CanvasSize[]; edges: { source: string; target: string }[] };
      result: { positions: CanvasPositions };
    };
    'canvas.align': { args: { nodes: CanvasRect[]; mode: CanvasAlignMode }; result: { positions: CanvasPositions } };
    /** Fewer than three nodes: no positions. */
    'canvas.distribute': { args: { nodes: CanvasRect[]; axis: CanvasAxis }; result: { positions: CanvasPositions } };
    /** The clipboard text of the nodes and the edges among them. */
    'canvas.copy': { args: { nodes: CanvasNode[]; edges: CanvasEdge[] }; result: { text: string } };
    /** The nodes and edges to add for a clipboard text (fresh ids, shifted 24 down and right); empty for foreign text. */
    'canvas.paste': { args: { text: string }; result: { nodes: CanvasNode[]; edges: CanvasEdge[] } };
    'query.canvasCards': { args: CanvasCardsArgs; result: CanvasCards };
    /** The one-page PDF around the PNG (`data`: its bytes in base64) and its file name. */
    'canvas.exportPdf': {
      args: { projectId: string; png: string; width: number; height: number };
      result: { fileName: string; data: string };
    };
    /** Desktop window only: the native save dialog, then the engine writes the PDF. */
    'canvas.savePdf': {
      args: { projectId: string; png: string; width: number; height: number; title?: string };
      result: { saved: boolean };
    };
    /** The checked PNG (`data`: its bytes in base64) and its file name. */
    'canvas.exportPng': { args: { projectId: string; png: string }; result: { fileName: string; data: string } };
    /** Desktop window only: the native save dialog, then the engine writes the PNG. */
    'canvas.savePng': { args: { projectId: string; png: string; title?: string }; result: { saved: boolean } };
  }
}

export function readCanvas(client: EngineClient, projectId: string): Promise<{ canvas: Canvas; damaged: boolean }> {
  return client.request('canvas.read', { projectId });
}

export function writeCanvas(client: EngineClient, projectId: string, canvas: Canvas): Promise<null> {
  return client.request('updateProjectCanvas', { projectId, canvas });
}

export async function tidyUp(
  client: EngineClient,
  nodes: CanvasSize[],
  edges: { source: string; target: string }[],
): Promise<CanvasPositions> {
  return (await client.request('canvas.tidyUp', { nodes, edges })).positions;
}

export async function alignNodes(client: EngineClient, nodes: CanvasRect[], mode: CanvasAlignMode): Promise<CanvasPositions> {
  return (await client.request('canvas.align', { nodes, mode })).positions;
}

export async function distributeNodes(client: EngineClient, nodes: CanvasRect[], axis: CanvasAxis): Promise<CanvasPositions> {
  return (await client.request('canvas.distribute', { nodes, axis })).positions;
}

export async function copyText(client: EngineClient, nodes: CanvasNode[], edges: CanvasEdge[]): Promise<string> {
  return (await client.request('canvas.copy', { nodes, edges })).text;
}

export function pasteText(client: EngineClient, text: string): Promise<{ nodes: CanvasNode[]; edges: CanvasEdge[] }> {
  return client.request('canvas.paste', { text });
}

/** The `query.canvasCards` arguments for a board's nodes: its cards and the cards inside each frame. */
export function canvasCardsArgs(projectId: string, nodes: readonly CanvasNode[]): CanvasCardsArgs {
  const taskProjects: Record<string, string> = {};
  const args: CanvasCardsArgs = { projectId, taskIds: [], projectIds: [], frames: {}, taskProjects };
  for (const node of nodes) if (node.type === 'frame') args.frames[node.id] = { taskIds: [], projectIds: [] };
  for (const node of nodes) {
    const frame = node.parentId !== undefined ? args.frames[node.parentId] : undefined;
    if (node.type === 'taskCard') {
      args.taskIds.push(node.data.taskId);
      taskProjects[node.data.taskId] = node.data.projectId;
      frame?.taskIds.push(node.data.taskId);
    } else if (node.type === 'projectCard') {
      args.projectIds.push(node.data.projectId);
      frame?.projectIds.push(node.data.projectId);
    }
  }
  return args;
}

export function canvasCards(client: EngineClient, projectId: string, nodes: readonly CanvasNode[]): Promise<CanvasCards> {
  return client.request('query.canvasCards', canvasCardsArgs(projectId, nodes));
}

async function saveOrDownload(
  save: () => Promise<unknown>,
  exportFile: () => Promise<{ fileName: string; data: string }>,
  type: string,
): Promise<void> {
  if (isDesktopHost()) {
    try {
      await save();
      return;
    } catch (error) {
      console.warn('[canvas] save dialog failed, downloading instead', error);
    }
  }
  const { fileName, data } = await exportFile();
  downloadBlob(fileName, base64Blob(data, type));
}

/**
 * Saves the captured board (`png`, a PNG data URL) as "<project name>.png":
 * the native save dialog in the desktop window, a download otherwise or when
 * the dialog fails. A failure rejects (the caller logs "canvas PNG export").
 */
export function saveCanvasPng(client: EngineClient, projectId: string, png: string, title?: string): Promise<void> {
  return saveOrDownload(
    () => client.request('canvas.savePng', { projectId, png, title }),
    () => client.request('canvas.exportPng', { projectId, png }),
    'image/png',
  );
}

/**
 * Saves the captured board as a one-page PDF of `width` × `height` points
 * ("<project name>.pdf"), delivered like `saveCanvasPng`.
 */
export function saveCanvasPdf(
  client: EngineClient,
  projectId: string,
  capture: { png: string; width: number; height: number },
  title?: string,
): Promise<void> {
  return saveOrDownload(
    () => client.request('canvas.savePdf', { projectId, ...capture, title }),
    () => client.request('canvas.exportPdf', { projectId, ...capture }),
    'application/pdf',
  );
}
