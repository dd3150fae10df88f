// The board of a canvas project: its nodes and edges on the node-graph
// toolkit, written back to the project after every change, with the toolbar,
// panels, history, clipboard and drops around it. The engine reads and writes
// the stored canvas and answers every rule (cards, layout, align, clipboard).
import {
  Background,
  BackgroundVariant,
  ConnectionLineType,
  ConnectionMode,
  Controls,
  MiniMap,
  ReactFlow,
  ReactFlowProvider,
  ViewportPortal,
  applyEdgeChanges,
  applyNodeChanges,
  useReactFlow,
  type Connection,
  type EdgeChange,
  type NodeChange,
  type NodeTypes,
  type Viewport,
} from '@xyflow/react';
import '@xyflow/react/dist/style.css';
import { useCallback, useEffect, useMemo, useRef, useState, type CSSProperties, type DragEvent as ReactDragEvent } from 'react';
import { useEngine, useEngineQuery, useWorkspace } from '../engine/hooks';
import { generateId } from '../editor/tasks/ids';
import { useT } from '../i18n';
import { reportFailure } from '../common/reportFailure';
import { AlignBar } from './AlignBar';
import { BoardContext, type BoardActions, type BoardInfo } from './boardContext';
import { alignNodes, canvasCardsArgs, copyText, distributeNodes, pasteText as pasteClipboard, readCanvas, saveCanvasPdf, saveCanvasPng, tidyUp as layOut, writeCanvas } from './canvasOps';
import { CanvasToolbar } from './CanvasToolbar';
import { captureBoard, type ExportExtent, type ExportFormat } from './capture';
import { arrowMarkerId, edgeStrokeWidth, kUnsetInputColor, markerColors, mergeEdgeStyle } from './edgeLook';
import { EdgeBar } from './EdgeBar';
import { edgeTypes } from './LabeledEdge';
import { alignmentGuides, frameAt, type Guides, type Rect } from './guides';
import { CanvasHistory, kHistoryDelayMs } from './history';
import { readImageFile, readRef } from './drops';
import {
  framesFirst,
  kFrameColor,
  kFrameDefaultSize,
  kNoteColor,
  styledEdge,
  toBoardEdge,
  toBoardNode,
  toStoredCanvas,
  toStoredNode,
  type BoardEdge,
  type BoardNode,
  type CanvasSettings,
  type EdgeStyle,
  type NodeKind,
  type StoredCanvas,
  type StoredEdge,
  type StoredNode,
} from './model';
import { FrameNode } from './nodes/FrameNode';
import { ImageNode } from './nodes/ImageNode';
import { NoteNode } from './nodes/NoteNode';
import { ProjectCardNode } from './nodes/ProjectCardNode';
import { TaskCardNode } from './nodes/TaskCardNode';
import './canvas.css';

const nodeTypes: NodeTypes = {
  note: NoteNode,
  frame: FrameNode,
  taskCard: TaskCardNode,
  projectCard: ProjectCardNode,
  image: ImageNode,
};

const kGrid = 16;
const kWriteDelayMs = 50;
const kVisibleOnlyAbove = 150;

function snapPoint(point: { x: number; y: number }, on: boolean) {
  return on ? { x: Math.round(point.x / kGrid) * kGrid, y: Math.round(point.y / kGrid) * kGrid } : point;
}

/** Whether a key or paste event comes from a place that edits text. */
export function isTextTarget(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  return target.isContentEditable || target.tagName === 'INPUT' || target.tagName === 'TEXTAREA' || target.tagName === 'SELECT';
}

const isMac = () => /Mac|iPhone|iPad/.test(navigator.platform);

/** The stored canvas of a project and whether its text was damaged. */
interface ReadCanvas {
  canvas: StoredCanvas;
  damaged: boolean;
}

export function CanvasView({ projectId }: { projectId: string }) {
  const client = useEngine();
  const [read, setRead] = useState<ReadCanvas | null>(null);
  useEffect(() => {
    let current = true;
    readCanvas(client, projectId)
      .then((answer) => {
        if (current) setRead(answer);
      })
      .catch(reportFailure('canvas.read'));
    return () => {
      current = false;
    };
  }, [client, projectId]);
  if (!read) return <div className="canvas-page" />;
  return (
    <ReactFlowProvider>
      <Board projectId={projectId} initial={read.canvas} damaged={read.damaged} />
    </ReactFlowProvider>
  );
}

type Snapshot = StoredCanvas;

const snapshotKey = (snapshot: Snapshot) => JSON.stringify([snapshot.nodes, snapshot.edges, snapshot.settings ?? null]);

function Board({ projectId, initial, damaged }: { projectId: string; initial: StoredCanvas; damaged: boolean }) {
  const client = useEngine();
  const { t } = useT();
  const flow = useReactFlow<BoardNode, BoardEdge>();
  const snap = useWorkspace((state) => state.settings.canvasSnap);
  const remoteTick = useWorkspace((state) => state.remoteSyncTick);
  const theme = useWorkspace((state) => state.settings.theme);
  const [settings, setSettings] = useState<CanvasSettings | undefined>(initial.settings);
  const [nodes, setNodes] = useState<BoardNode[]>(() => initial.nodes.map((node) => toBoardNode(node)));
  const [edges, setEdges] = useState<BoardEdge[]>(() => initial.edges.map((edge) => toBoardEdge(edge, initial.settings)));
  const [guides, setGuides] = useState<Guides>({ x: null, y: null });
  // How many steps can be undone, shown on the board's element.
  const [undoDepth, setUndoDepth] = useState(0);
  const wrapper = useRef<HTMLDivElement | null>(null);

  const state = useRef({ nodes, edges, settings });
  state.current = { nodes, edges, settings };
  const dirty = useRef(false);
  // While a node is dragged the board is written once, when it is dropped.
  const dragging = useRef(false);
  const writeTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const recordTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const history = useRef<CanvasHistory<Snapshot> | null>(null);
  history.current ??= new CanvasHistory<Snapshot>(initial, snapshotKey);

  const currentCanvas = useCallback(
    (): StoredCanvas => toStoredCanvas(state.current.nodes, state.current.edges, flow.getViewport(), state.current.settings),
    [flow],
  );

  const write = useCallback(() => {
    if (writeTimer.current) clearTimeout(writeTimer.current);
    writeTimer.current = null;
    void writeCanvas(client, projectId, currentCanvas()).catch(reportFailure('updateProjectCanvas'));
  }, [client, currentCanvas, projectId]);
  const scheduleWrite = useCallback(() => {
    if (writeTimer.current) clearTimeout(writeTimer.current);
    writeTimer.current = setTimeout(write, kWriteDelayMs);
  }, [write]);

  // Pending work goes out when the board closes.
  const flushRef = useRef(() => {});
  flushRef.current = () => {
    if (writeTimer.current) write();
    if (recordTimer.current) clearTimeout(recordTimer.current);
  };
  useEffect(() => () => flushRef.current(), []);

  // Every change is written and, 250 ms after the last one, recorded.
  const afterChange = useCallback(() => {
    scheduleWrite();
    if (recordTimer.current) clearTimeout(recordTimer.current);
    recordTimer.current = setTimeout(() => {
      recordTimer.current = null;
      history.current?.record(currentCanvas());
      setUndoDepth(history.current?.depth ?? 0);
    }, kHistoryDelayMs);
  }, [scheduleWrite, currentCanvas]);
  useEffect(() => {
    if (!dirty.current || dragging.current) return;
    dirty.current = false;
    afterChange();
  }, [nodes, edges, settings, afterChange]);

  const changeNodes = useCallback((update: (nodes: BoardNode[]) => BoardNode[]) => {
    dirty.current = true;
    setNodes(update);
  }, []);
  const changeEdges = useCallback((update: (edges: BoardEdge[]) => BoardEdge[]) => {
    dirty.current = true;
    setEdges(update);
  }, []);

  /** Shows a stored state without writing it back (a reload) or as a change (undo, redo). */
  const show = useCallback(
    (canvas: StoredCanvas, asChange: boolean) => {
      dirty.current = asChange;
      setSettings(canvas.settings);
      setNodes(canvas.nodes.map((node) => toBoardNode(node)));
      setEdges(canvas.edges.map((edge) => toBoardEdge(edge, canvas.settings)));
    },
    [],
  );

  // A change made elsewhere (sync, the assistant, a backup) reloads the board.
  const seenTick = useRef(remoteTick);
  useEffect(() => {
    if (seenTick.current === remoteTick) return;
    seenTick.current = remoteTick;
    let current = true;
    readCanvas(client, projectId)
      .then(({ canvas }) => {
        if (!current) return;
        show(canvas, false);
        history.current?.reset({ ...canvas, viewport: flow.getViewport() });
        setUndoDepth(0);
      })
      .catch(reportFailure('canvas.read'));
    return () => {
      current = false;
    };
  }, [client, flow, projectId, remoteTick, show]);

  const onNodesChange = useCallback(
    (changes: NodeChange<BoardNode>[]) => {
      // Measurements alone do not count as a change of the board.
      if (changes.some((change) => change.type !== 'dimensions' || change.resizing !== undefined)) dirty.current = true;
      dragging.current = changes.some((change) => change.type === 'position' && change.dragging === true);
      setNodes((current) => applyNodeChanges(changes, current));
    },
    [],
  );
  const onEdgesChange = useCallback((changes: EdgeChange<BoardEdge>[]) => changeEdges((current) => applyEdgeChanges(changes, current)), [changeEdges]);

  const undo = useCallback(() => {
    const snapshot = history.current?.undo();
    if (snapshot) show(snapshot, true);
    setUndoDepth(history.current?.depth ?? 0);
  }, [show]);
  const redo = useCallback(() => {
    const snapshot = history.current?.redo();
    if (snapshot) show(snapshot, true);
    setUndoDepth(history.current?.depth ?? 0);
  }, [show]);

  // --- positions ---------------------------------------------------------

  const viewCentre = useCallback(() => {
    const rect = wrapper.current?.getBoundingClientRect();
    if (!rect) return { x: 0, y: 0 };
    return flow.screenToFlowPosition({ x: rect.left + rect.width / 2, y: rect.top + rect.height / 2 });
  }, [flow]);

  const absoluteRect = useCallback(
    (node: BoardNode): Rect => {
      const internal = flow.getInternalNode(node.id);
      const position = internal?.internals.positionAbsolute ?? node.position;
      return { x: position.x, y: position.y, width: node.measured?.width ?? node.width ?? 0, height: node.measured?.height ?? node.height ?? 0 };
    },
    [flow],
  );

  // --- adding --------------------------------------------------------------

  const addNode = useCallback(
    (type: NodeKind, at: { x: number; y: number }, data: Record<string, unknown>, size: { width?: number; height?: number }) => {
      const node: BoardNode = { id: generateId(), type, position: snapPoint(at, snap), data, ...size };
      changeNodes((current) => (type === 'frame' ? [node, ...current] : [...current, node]));
    },
    [changeNodes, snap],
  );
  const offset = (point: { x: number; y: number }, dx: number, dy: number) => ({ x: point.x - dx, y: point.y - dy });
  const addNote = useCallback((at: { x: number; y: number }) => addNode('note', offset(at, 90, 45), { text: '', color: kNoteColor }, { width: 180, height: 90 }), [addNode]);
  const addCard = useCallback(
    (at: { x: number; y: number }, ref: { kind: 'task'; id: string; projectId: string } | { kind: 'project'; id: string }) =>
      ref.kind === 'task'
        ? addNode('taskCard', offset(at, 120, 30), { taskId: ref.id, projectId: ref.projectId }, { width: 240 })
        : addNode('projectCard', offset(at, 120, 30), { projectId: ref.id }, { width: 240 }),
    [addNode],
  );
  const addImage = useCallback(
    async (file: File, at: { x: number; y: number }) => {
      try {
        const ref = await readImageFile(client, file);
        if (ref) addNode('image', at, { ref }, { width: 220, height: 145 });
      } catch (error) {
        console.error('canvas image insert', error);
      }
    },
    [addNode, client],
  );

  // --- removing --------------------------------------------------------------

  const actions = useMemo<BoardActions>(
    () => ({
      updateData: (id, patch) => changeNodes((current) => current.map((node) => (node.id === id ? { ...node, data: { ...node.data, ...patch } } : node))),
      remove: (ids) => {
        const gone = new Set(ids);
        changeNodes((current) => {
          for (const node of current) if (node.parentId && gone.has(node.parentId)) gone.add(node.id);
          return current.filter((node) => !gone.has(node.id));
        });
        changeEdges((current) => current.filter((edge) => !gone.has(edge.source) && !gone.has(edge.target)));
      },
    }),
    [changeEdges, changeNodes],
  );

  // --- connecting and edges -------------------------------------------------

  const onConnect = useCallback(
    (connection: Connection) => {
      if (!connection.source || !connection.target) return;
      const same = (edge: BoardEdge) =>
        edge.source === connection.source &&
        edge.target === connection.target &&
        (edge.sourceHandle ?? null) === (connection.sourceHandle ?? null) &&
        (edge.targetHandle ?? null) === (connection.targetHandle ?? null);
      if (state.current.edges.some(same)) return;
      const edge: BoardEdge = styledEdge({ id: generateId(), source: connection.source, target: connection.target, data: {}, selected: true }, state.current.settings);
      if (connection.sourceHandle) edge.sourceHandle = connection.sourceHandle;
      if (connection.targetHandle) edge.targetHandle = connection.targetHandle;
      changeNodes((current) => current.map((node) => (node.selected ? { ...node, selected: false } : node)));
      changeEdges((current) => [...current.map((other) => (other.selected ? { ...other, selected: false } : other)), edge]);
    },
    [changeEdges, changeNodes],
  );

  const editEdge = useCallback(
    (id: string, change: { label?: string; style?: Partial<EdgeStyle> }) =>
      changeEdges((current) =>
        current.map((edge) => {
          if (edge.id !== id) return edge;
          const next: BoardEdge = { ...edge };
          if (change.label !== undefined) {
            if (change.label === '') delete next.label;
            else next.label = change.label;
          }
          if (change.style) {
            const style = mergeEdgeStyle(edge.data?.style, change.style);
            next.data = style ? { style } : {};
          }
          return styledEdge(next, state.current.settings);
        }),
      ),
    [changeEdges],
  );

  const changeSettings = useCallback(
    (next: CanvasSettings) => {
      dirty.current = true;
      setSettings(next);
      setEdges((current) => current.map((edge) => styledEdge(edge, next)));
    },
    [],
  );

  // --- dragging: guides, snapping to them, frames ----------------------------

  const otherRects = useCallback(
    (dragged: BoardNode) =>
      state.current.nodes.filter((node) => node.type !== 'frame' && node.id !== dragged.id && !node.selected).map(absoluteRect),
    [absoluteRect],
  );
  const onNodeDrag = useCallback(
    (_event: unknown, node: BoardNode) => {
      if (node.type === 'frame') return;
      setGuides(alignmentGuides(absoluteRect(node), otherRects(node)));
    },
    [absoluteRect, otherRects],
  );
  const onNodeDragStop = useCallback(
    (_event: unknown, dragged: BoardNode) => {
      setGuides({ x: null, y: null });
      dragging.current = false;
      dirty.current = false;
      afterChange();
      if (dragged.type === 'frame') return;
      const node = state.current.nodes.find((candidate) => candidate.id === dragged.id);
      if (!node) return;
      const rect = absoluteRect(node);
      const snapTo = alignmentGuides(rect, otherRects(node));
      const absolute = { x: rect.x + (snapTo.x?.offset ?? 0), y: rect.y + (snapTo.y?.offset ?? 0) };
      const frames = state.current.nodes
        .filter((candidate) => candidate.type === 'frame')
        .map((frame) => {
          const frameRect = absoluteRect(frame);
          return { id: frame.id, rect: { ...frameRect, width: frameRect.width || kFrameDefaultSize.width, height: frameRect.height || kFrameDefaultSize.height } };
        });
      const frame = frameAt(frames, { x: absolute.x + rect.width / 2, y: absolute.y + rect.height / 2 }, node.id);
      const parentId = frame?.id;
      if ((parentId ?? null) === (node.parentId ?? null) && !snapTo.x && !snapTo.y) return;
      const position = frame ? { x: absolute.x - frame.rect.x, y: absolute.y - frame.rect.y } : absolute;
      changeNodes((current) =>
        framesFirst(
          current.map((candidate) => {
            if (candidate.id !== node.id) return candidate;
            const moved: BoardNode = { ...candidate, position };
            if (parentId) moved.parentId = parentId;
            else delete moved.parentId;
            return moved;
          }),
        ),
      );
    },
    [absoluteRect, afterChange, changeNodes, otherRects],
  );

  // --- arranging through the engine -----------------------------------------

  const applyPositions = useCallback(
    (positions: Record<string, { x: number; y: number }>) => {
      if (Object.keys(positions).length === 0) return;
      changeNodes((current) => current.map((node) => (positions[node.id] ? { ...node, position: positions[node.id] as { x: number; y: number } } : node)));
    },
    [changeNodes],
  );
  const tidyUp = useCallback(() => {
    const top = state.current.nodes.filter((node) => !node.parentId);
    const ids = new Set(top.map((node) => node.id));
    const sized = top.map((node) => {
      const width = node.measured?.width ?? node.width;
      const height = node.measured?.height ?? node.height;
      return { id: node.id, ...(width ? { width } : {}), ...(height ? { height } : {}) };
    });
    const links = state.current.edges.filter((edge) => ids.has(edge.source) && ids.has(edge.target)).map((edge) => ({ source: edge.source, target: edge.target }));
    if (sized.length < 2) return;
    layOut(client, sized, links)
      .then(applyPositions)
      .catch(reportFailure('canvas.tidyUp'));
  }, [applyPositions, client]);

  const selectedTop = nodes.filter((node) => node.selected && !node.parentId);
  const arrange = useCallback(
    (request: { align: 'left' | 'hCenter' | 'right' | 'top' | 'vCenter' | 'bottom' } | { distribute: 'horizontal' | 'vertical' }) => {
      const chosen = state.current.nodes
        .filter((node) => node.selected && !node.parentId)
        .map((node) => {
          const rect = absoluteRect(node);
          return { id: node.id, x: rect.x, y: rect.y, width: rect.width, height: rect.height };
        });
      const answer = 'align' in request ? alignNodes(client, chosen, request.align) : distributeNodes(client, chosen, request.distribute);
      answer.then(applyPositions).catch(reportFailure('canvas.align'));
    },
    [absoluteRect, applyPositions, client],
  );

  // --- clipboard ---------------------------------------------------------------

  const selectionText = useCallback(async (): Promise<string | null> => {
    const chosen = state.current.nodes.filter((node) => node.selected);
    if (chosen.length === 0) return null;
    const ids = new Set(chosen.map((node) => node.id));
    const links = state.current.edges.filter((edge) => ids.has(edge.source) && ids.has(edge.target));
    const canvas = toStoredCanvas(chosen, links, flow.getViewport(), undefined);
    return copyText(client, canvas.nodes, canvas.edges);
  }, [client, flow]);

  const pasteText = useCallback(
    async (text: string) => {
      const pasted = await pasteClipboard(client, text);
      if (pasted.nodes.length === 0) return;
      const newNodes = pasted.nodes.map((node: StoredNode) => toBoardNode(node, true));
      const newEdges = pasted.edges.map((edge: StoredEdge) => toBoardEdge(edge, state.current.settings));
      changeNodes((current) => framesFirst([...current.map((node) => (node.selected ? { ...node, selected: false } : node)), ...newNodes]));
      changeEdges((current) => [...current, ...newEdges]);
    },
    [changeEdges, changeNodes, client],
  );

  const copy = useCallback(async () => {
    const text = await selectionText();
    if (text !== null) await navigator.clipboard.writeText(text);
  }, [selectionText]);
  const paste = useCallback(async () => {
    let text: string;
    try {
      text = await navigator.clipboard.readText();
    } catch {
      return;
    }
    await pasteText(text);
  }, [pasteText]);
  const duplicate = useCallback(async () => {
    const text = await selectionText();
    if (text !== null) await pasteText(text);
  }, [pasteText, selectionText]);

  // Keys with Ctrl (Cmd on a Mac) anywhere in the window, except where text is edited.
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (isTextTarget(event.target)) return;
      if (!(isMac() ? event.metaKey : event.ctrlKey) || event.altKey) return;
      const key = event.key.toLowerCase();
      const action =
        key === 'z' ? (event.shiftKey ? redo : undo) : key === 'y' ? redo : key === 'c' ? copy : key === 'v' ? paste : key === 'd' ? duplicate : null;
      if (!action) return;
      event.preventDefault();
      void Promise.resolve(action()).catch(reportFailure(`canvas ${key}`));
    };
    window.addEventListener('keydown', onKeyDown);
    return () => window.removeEventListener('keydown', onKeyDown);
  }, [copy, duplicate, paste, redo, undo]);

  // A picture pasted anywhere outside a text field becomes an image node.
  useEffect(() => {
    const onPaste = (event: ClipboardEvent) => {
      if (isTextTarget(event.target) || isTextTarget(document.activeElement)) return;
      const item = [...(event.clipboardData?.items ?? [])].find((candidate) => candidate.type.startsWith('image/'));
      const file = item?.getAsFile();
      if (!file) return;
      event.preventDefault();
      event.stopImmediatePropagation();
      void addImage(file, viewCentre());
    };
    window.addEventListener('paste', onPaste, true);
    return () => window.removeEventListener('paste', onPaste, true);
  }, [addImage, viewCentre]);

  // --- drops ---------------------------------------------------------------------

  const onDragOver = (event: ReactDragEvent) => {
    const types = [...event.dataTransfer.types];
    if (!types.includes('application/veltra-ref') && !types.includes('Files')) return;
    event.preventDefault();
    event.dataTransfer.dropEffect = 'copy';
  };
  const onDrop = (event: ReactDragEvent) => {
    event.preventDefault();
    const at = flow.screenToFlowPosition({ x: event.clientX, y: event.clientY });
    const file = event.dataTransfer.files[0];
    if (file && file.type.startsWith('image/')) {
      void addImage(file, offset(at, 110, 60));
      return;
    }
    const ref = readRef(event.dataTransfer.getData('application/veltra-ref'));
    if (ref) addCard(at, ref);
  };

  // --- export ------------------------------------------------------------------------

  const exportBoard = useCallback(
    async (format: ExportFormat, extent: ExportExtent) => {
      const element = wrapper.current;
      if (!element) return;
      try {
        const shot = await captureBoard(element, extent, flow.getViewport(), state.current.nodes.map(absoluteRect));
        if (format === 'png') await saveCanvasPng(client, projectId, shot.png);
        else await saveCanvasPdf(client, projectId, shot);
      } catch (error) {
        console.error(format === 'png' ? 'canvas PNG export' : 'canvas PDF export', error);
      }
    },
    [absoluteRect, client, flow, projectId],
  );

  // --- live card data -------------------------------------------------------------------

  const cardArgs = useMemo(
    () => canvasCardsArgs(projectId, nodes.filter((node) => node.type === 'taskCard' || node.type === 'projectCard' || node.type === 'frame').map(toStoredNode)),
    [projectId, nodes],
  );
  const cardKey = JSON.stringify(cardArgs);
  const stableArgs = useMemo(() => JSON.parse(cardKey) as typeof cardArgs, [cardKey]);
  const cards = useEngineQuery('query.canvasCards', stableArgs);
  const board: BoardInfo = useMemo(
    () => ({
      projectId,
      settings,
      tasks: cards.data?.tasks ?? {},
      projects: cards.data?.projects ?? {},
      frames: cards.data?.frames ?? {},
      cardsLoaded: cards.data !== undefined,
      actions,
    }),
    [actions, cards.data, projectId, settings],
  );

  // The minimap draws every node again when its colour function changes.
  const projectCards = board.projects;
  const nodeColor = useCallback((node: BoardNode) => minimapColor(node, projectCards), [projectCards]);

  // --- drawing -------------------------------------------------------------------------------

  const selectedEdges = edges.filter((edge) => edge.selected);
  const editedEdge = selectedEdges.length === 1 ? selectedEdges[0] : undefined;
  const colors = useMemo(() => markerColors(edges.map((edge) => edge.data?.style), settings), [edges, settings]);
  const background = settings?.background;
  const handleColor = settings?.handleColor || kUnsetInputColor;
  const connectionColor = settings?.edge?.color || kUnsetInputColor;
  const style = { '--canvas-handle-color': handleColor } as CSSProperties;

  return (
    <BoardContext.Provider value={board}>
      <div className="canvas-page" ref={wrapper} data-undo-steps={undoDepth} style={style} onDragOver={onDragOver} onDrop={onDrop}>
        <ReactFlow<BoardNode, BoardEdge>
          nodes={nodes}
          edges={edges}
          nodeTypes={nodeTypes}
          edgeTypes={edgeTypes}
          onNodesChange={onNodesChange}
          onEdgesChange={onEdgesChange}
          onConnect={onConnect}
          onNodeDrag={onNodeDrag}
          onNodeDragStop={onNodeDragStop}
          onMoveEnd={() => scheduleWrite()}
          onDoubleClick={(event) => {
            if ((event.target as HTMLElement).classList.contains('react-flow__pane')) addNote(flow.screenToFlowPosition({ x: event.clientX, y: event.clientY }));
          }}
          defaultViewport={initial.viewport as Viewport}
          minZoom={0.2}
          maxZoom={2.5}
          zoomOnDoubleClick={false}
          snapToGrid={snap}
          snapGrid={[kGrid, kGrid]}
          connectionMode={ConnectionMode.Loose}
          connectionLineType={ConnectionLineType.SmoothStep}
          connectionLineStyle={{ stroke: connectionColor, strokeWidth: edgeStrokeWidth(settings) }}
          deleteKeyCode={['Delete', 'Backspace']}
          elevateNodesOnSelect={false}
          onlyRenderVisibleElements={nodes.length > kVisibleOnlyAbove}
          proOptions={{ hideAttribution: true }}
          colorMode={theme}
        >
          <ViewportPortal>
            <svg className="canvas-markers" aria-hidden="true">
              <defs>
                {colors.map((color) => (
                  <marker
                    key={color}
                    id={arrowMarkerId(color)}
                    viewBox="-10 -4 10 8"
                    markerWidth={4.375}
                    markerHeight={3.5}
                    markerUnits="strokeWidth"
                    refX={0}
                    refY={0}
                    orient="auto-start-reverse"
                  >
                    <path d="M 0 0 L -10 -4 L -10 4 Z" fill={color} />
                  </marker>
                ))}
              </defs>
            </svg>
          </ViewportPortal>
          {background?.variant !== 'none' && (
            <Background variant={background?.variant === 'lines' ? BackgroundVariant.Lines : BackgroundVariant.Dots} {...(background?.color ? { color: background.color } : {})} />
          )}
          <Controls />
          <MiniMap pannable zoomable nodeColor={nodeColor} nodeStrokeWidth={2} />
        </ReactFlow>
        {guides.x && <GuideLine axis="x" at={guides.x.at} />}
        {guides.y && <GuideLine axis="y" at={guides.y.at} />}
        {nodes.length === 0 && <div className="canvas-hint">{t('canvas.addNoteHint')}</div>}
        {damaged && <div className="canvas-damaged">{t('canvas.damaged')}</div>}
        <CanvasToolbar
          onAddNote={() => addNote(viewCentre())}
          onAddFrame={() => {
            const centre = viewCentre();
            addNode('frame', offset(centre, 160, 110), { title: '', color: kFrameColor }, { ...kFrameDefaultSize });
          }}
          onPickCard={(ref) => addCard(viewCentre(), ref)}
          onImage={(file) => void addImage(file, viewCentre())}
          onTidyUp={tidyUp}
          snap={snap}
          onToggleSnap={() => void client.request('setCanvasSnap', { snap: !snap }).catch(reportFailure('setCanvasSnap'))}
          onExport={(format, extent) => void exportBoard(format, extent)}
          settings={settings}
          onSettings={changeSettings}
        />
        {selectedTop.length >= 2 && <AlignBar onAlign={(mode) => arrange({ align: mode })} onDistribute={(axis) => arrange({ distribute: axis })} />}
        {editedEdge && (
          <EdgeBar
            key={editedEdge.id}
            label={typeof editedEdge.label === 'string' ? editedEdge.label : ''}
            style={editedEdge.data?.style}
            onLabel={(label) => editEdge(editedEdge.id, { label })}
            onStyle={(change) => editEdge(editedEdge.id, { style: change })}
            onDelete={() => changeEdges((current) => current.filter((edge) => edge.id !== editedEdge.id))}
          />
        )}
      </div>
    </BoardContext.Provider>
  );
}

/** The minimap's colour of a node: project cards in their project's colour, task cards blue, others their own colour. */
function minimapColor(node: BoardNode, projects: BoardInfo['projects']): string {
  if (node.type === 'projectCard') return projects[String(node.data.projectId)]?.color ?? kNoteColor;
  if (node.type === 'taskCard') return '#3b82f6';
  return typeof node.data.color === 'string' && node.data.color !== '' ? node.data.color : kNoteColor;
}

/** A 1 px accent line across the board at a canvas coordinate. */
function GuideLine({ axis, at }: { axis: 'x' | 'y'; at: number }) {
  const flow = useReactFlow();
  const { x, y, zoom } = flow.getViewport();
  const style: CSSProperties = axis === 'x' ? { left: at * zoom + x } : { top: at * zoom + y };
  return <div className={`canvas-guide ${axis}`} style={style} />;
}
