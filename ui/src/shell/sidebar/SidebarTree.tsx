// The folder and project tree with drag and drop: rows report their
// elements, the pointer picks a row and a zone, and a drop becomes a move
// plan that is handed to the engine.
import { DndContext, DragOverlay, PointerSensor, useSensor, useSensors, type DragMoveEvent, type DragStartEvent } from '@dnd-kit/core';
import {
  memo,
  useCallback,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type FocusEvent as ReactFocusEvent,
  type KeyboardEvent as ReactKeyboardEvent,
  type MouseEvent as ReactMouseEvent,
} from 'react';
import type { EngineClient } from '../../engine/client';
import { useEngine, useWorkspace } from '../../engine/hooks';
import { useT } from '../../i18n';
import type { Folder, Project } from '../../engine/protocol';
import { navigateTo, projectLink } from '../../common/routes';
import { reportFailure } from '../../common/reportFailure';
import { taskProgress } from './ProgressRing';
import { SidebarContextMenu, type MenuTarget } from './SidebarContextMenu';
import { FolderRow, FolderRowContent, ProjectRow, ProjectRowContent } from './TreeRows';
import { treeKeyAction } from './treeKeys';
import {
  canDropOnRow,
  dropZoneFor,
  isTreeProject,
  planTreeMove,
  rootAreaIntent,
  type DraggedItem,
  type DropIntent,
  type MovePlan,
  type TreeItemKind,
} from './treeModel';

interface TreeIndex {
  foldersByParent: Map<string | null, Folder[]>;
  projectsByFolder: Map<string | null, Project[]>;
}

function indexTree(folders: readonly Folder[], projects: readonly Project[]): TreeIndex {
  const foldersByParent = new Map<string | null, Folder[]>();
  const known = new Set(folders.map((folder) => folder.id));
  for (const folder of folders) {
    // A folder whose parent is gone shows at the root.
    const parent = folder.parentId && known.has(folder.parentId) ? folder.parentId : null;
    const list = foldersByParent.get(parent) ?? [];
    list.push(folder);
    foldersByParent.set(parent, list);
  }
  const projectsByFolder = new Map<string | null, Project[]>();
  for (const project of projects) {
    if (!isTreeProject(project)) continue;
    const parent = project.folderId ?? null;
    const list = projectsByFolder.get(parent) ?? [];
    list.push(project);
    projectsByFolder.set(parent, list);
  }
  return { foldersByParent, projectsByFolder };
}

function openProject(projectId: string): void {
  navigateTo(projectLink(projectId));
}

const kDragFolderDepthQuestion = 'This will nest the folder 5 levels or deeper, which can be hard to navigate. Continue?';

async function applyMovePlan(client: EngineClient, plan: MovePlan): Promise<void> {
  const state = client.state;
  if (plan.kind === 'folder') {
    const folder = state.folders.find((candidate) => candidate.id === plan.activeId);
    if (!folder) return;
    if ((folder.parentId ?? null) !== plan.newParentId) {
      const deep = await client.request('query.isDeepFolderPlacement', { parentId: plan.newParentId });
      if (deep && !window.confirm(kDragFolderDepthQuestion)) return;
      await client.request('moveFolderToFolder', { folderId: plan.activeId, parentId: plan.newParentId });
    }
    await client.request('reorderFolders', { parentId: plan.newParentId, orderedIds: plan.orderedGroupIds });
    return;
  }
  const project = state.projects.find((candidate) => candidate.id === plan.activeId);
  if (!project) return;
  if ((project.folderId ?? null) !== plan.newParentId) {
    await client.request('moveProjectToFolder', { projectId: plan.activeId, folderId: plan.newParentId });
  }
  await client.request('reorderProjectsInFolder', { folderId: plan.newParentId, orderedIds: plan.orderedGroupIds });
}

type RowRegistry = Map<string, { kind: TreeItemKind; id: string; element: HTMLElement }>;

/** The intent under the pointer: the first row (other than the dragged one) containing it, else the root area. */
function intentAt(
  rows: RowRegistry,
  below: ReadonlySet<string> | null,
  folders: readonly Folder[],
  projects: readonly Project[],
  item: DraggedItem,
  pointerY: number,
): DropIntent | null {
  for (const row of rows.values()) {
    if (row.kind === item.kind && row.id === item.id) continue;
    const rect = row.element.getBoundingClientRect();
    if (pointerY < rect.top || pointerY >= rect.bottom) continue;
    if (!canDropOnRow(below, item, row)) return null;
    return { zone: dropZoneFor(row.kind, pointerY, rect.top, rect.height), targetId: row.id, targetKind: row.kind };
  }
  return rootAreaIntent(folders, projects, item);
}

function sameIntent(a: DropIntent | null, b: DropIntent | null): boolean {
  return a?.zone === b?.zone && a?.targetId === b?.targetId && a?.targetKind === b?.targetKind;
}

// The drag context does not read the workspace itself: a change to one
// project then redraws only the tree body and that project's row.
export const SidebarTree = memo(function SidebarTree() {
  const client = useEngine();
  const rows = useRef<RowRegistry>(new Map());
  const register = useCallback((kind: TreeItemKind, id: string, element: HTMLElement | null) => {
    const key = `${kind}:${id}`;
    if (element) rows.current.set(key, { kind, id, element });
    else rows.current.delete(key);
  }, []);

  const [dragged, setDragged] = useState<DraggedItem | null>(null);
  const [intent, setIntent] = useState<DropIntent | null>(null);
  const draggedRef = useRef<DraggedItem | null>(null);
  const intentRef = useRef<DropIntent | null>(null);
  // The folders below a dragged folder, as the engine names them; null until it has.
  const belowRef = useRef<ReadonlySet<string> | null>(null);
  const [menu, setMenu] = useState<MenuTarget | null>(null);
  const sensors = useSensors(useSensor(PointerSensor, { activationConstraint: { distance: 5 } }));

  const handlers = useMemo(() => {
    const finish = () => {
      draggedRef.current = null;
      intentRef.current = null;
      belowRef.current = null;
      setDragged(null);
      setIntent(null);
    };
    return {
      onDragStart: (event: DragStartEvent) => {
        setMenu(null);
        const item = (event.active.data.current as DraggedItem | undefined) ?? null;
        draggedRef.current = item;
        intentRef.current = null;
        belowRef.current = item?.kind === 'folder' ? null : new Set();
        if (item?.kind === 'folder') {
          client
            .request('query.folderDescendants', { folderId: item.id })
            .then((ids) => {
              if (draggedRef.current === item) belowRef.current = new Set(ids);
            })
            .catch(reportFailure('query.folderDescendants'));
        }
        setDragged(item);
        setIntent(null);
      },
      onDragMove: (event: DragMoveEvent) => {
        const item = draggedRef.current;
        if (!item) return;
        const start = event.activatorEvent as PointerEvent;
        const state = client.state;
        const next = intentAt(rows.current, belowRef.current, state.folders, state.projects, item, start.clientY + event.delta.y);
        if (sameIntent(intentRef.current, next)) return;
        intentRef.current = next;
        setIntent(next);
      },
      onDragEnd: () => {
        const item = draggedRef.current;
        const target = intentRef.current;
        const below = belowRef.current;
        finish();
        if (!item || !target) return;
        const plan = planTreeMove(client.state.folders, client.state.projects, below, item, target);
        if (plan) applyMovePlan(client, plan).catch(reportFailure('move in tree'));
      },
      onDragCancel: finish,
    };
  }, [client]);

  const openMenu = useCallback((event: ReactMouseEvent, kind: TreeItemKind, id: string) => {
    event.preventDefault();
    event.stopPropagation();
    setMenu({ kind, id, x: event.clientX, y: event.clientY });
  }, []);
  const closeMenu = useCallback(() => setMenu(null), []);

  return (
    <DndContext sensors={sensors} {...handlers} autoScroll>
      <TreeBody dragged={dragged} intent={intent} register={register} openMenu={openMenu} />
      <DragOverlay dropAnimation={null}>{dragged && <DragCard item={dragged} />}</DragOverlay>
      {menu && <SidebarContextMenu target={menu} onClose={closeMenu} />}
    </DndContext>
  );
});

interface TreeBodyProps {
  dragged: DraggedItem | null;
  intent: DropIntent | null;
  register: (kind: TreeItemKind, id: string, element: HTMLElement | null) => void;
  openMenu: (event: ReactMouseEvent, kind: TreeItemKind, id: string) => void;
}

type FlatRow =
  | { kind: 'folder'; key: string; depth: number; folder: Folder; projectCount: number; done: number; total: number }
  | { kind: 'project'; key: string; depth: number; project: Project };

/** The visible rows in tree order: folders, their open contents, then projects, level by level. */
function flattenTree(index: TreeIndex): FlatRow[] {
  const rows: FlatRow[] = [];
  const visit = (parentId: string | null, depth: number) => {
    for (const folder of index.foldersByParent.get(parentId) ?? []) {
      const direct = index.projectsByFolder.get(folder.id) ?? [];
      const progress = taskProgress(direct.flatMap((project) => project.tasks));
      rows.push({ kind: 'folder', key: `folder:${folder.id}`, depth, folder, projectCount: direct.length, ...progress });
      if (folder.isOpen) visit(folder.id, depth + 1);
    }
    for (const project of index.projectsByFolder.get(parentId) ?? []) {
      rows.push({ kind: 'project', key: `project:${project.id}`, depth, project });
    }
  };
  visit(null, 0);
  return rows;
}

const kEstimatedRowHeight = 31; // 30 px row and the 1 px gap
const kOverscanPx = 400;

/** Keeps the scroll position and height of the scrolling ancestor. */
function useScrollWindow(element: HTMLElement | null) {
  const [view, setView] = useState({ top: 0, height: 800 });
  useLayoutEffect(() => {
    const scroller = element?.closest('.sidebar-scroll');
    if (!(scroller instanceof HTMLElement)) return;
    const update = () =>
      setView((previous) =>
        previous.top === scroller.scrollTop && previous.height === scroller.clientHeight
          ? previous
          : { top: scroller.scrollTop, height: scroller.clientHeight },
      );
    update();
    scroller.addEventListener('scroll', update, { passive: true });
    const observer = new ResizeObserver(update);
    observer.observe(scroller);
    return () => {
      scroller.removeEventListener('scroll', update);
      observer.disconnect();
    };
  }, [element]);
  return view;
}

// Only the rows near the visible part of the list are drawn; measured row
// heights (names may wrap) replace the estimate as rows appear.
const TreeBody = memo(function TreeBody({ dragged, intent, register, openMenu }: TreeBodyProps) {
  const client = useEngine();
  const { t } = useT();
  const folders = useWorkspace((state) => state.folders);
  const projects = useWorkspace((state) => state.projects);
  const activeProjectId = useWorkspace((state) => (state.settings.activeView === 'project' ? state.settings.activeProjectId : null));
  const rows = useMemo(() => flattenTree(indexTree(folders, projects)), [folders, projects]);
  const toggleFolder = useCallback(
    (folderId: string) => client.request('toggleFolder', { folderId }).catch(reportFailure('toggleFolder')),
    [client],
  );
  const [container, setContainer] = useState<HTMLDivElement | null>(null);
  const view = useScrollWindow(container);
  const heights = useRef(new Map<string, number>());
  const [measureTick, setMeasureTick] = useState(0);

  const offsets = useMemo(() => {
    const result = new Array<number>(rows.length + 1);
    result[0] = 0;
    for (let i = 0; i < rows.length; i += 1) result[i + 1] = result[i]! + (heights.current.get(rows[i]!.key) ?? kEstimatedRowHeight);
    return result;
    // measureTick: heights changed
  }, [rows, measureTick]);

  const firstAtOrAfter = (y: number) => {
    let low = 0;
    let high = rows.length;
    while (low < high) {
      const middle = (low + high) >> 1;
      if (offsets[middle + 1]! <= y) low = middle + 1;
      else high = middle;
    }
    return low;
  };
  const start = firstAtOrAfter(Math.max(0, view.top - kOverscanPx));
  const end = Math.min(rows.length, firstAtOrAfter(view.top + view.height + kOverscanPx) + 1);
  // The dragged row stays mounted so the drag keeps its source.
  const draggedIndex = dragged ? rows.findIndex((row) => row.key === `${dragged.kind}:${dragged.id}`) : -1;

  // The keyboard's row: the tree's one Tab stop. It starts on the open
  // project (else the first row) and follows the focus.
  const [keyboardKey, setKeyboardKey] = useState<string | null>(null);
  const pendingFocus = useRef<string | null>(null);
  const activeKey = activeProjectId ? `project:${activeProjectId}` : null;
  const indexOf = (key: string | null) => (key ? rows.findIndex((row) => row.key === key) : -1);
  const keyboardIndex = [indexOf(keyboardKey), indexOf(activeKey), 0].find((index) => index >= 0)!;
  const tabbableKey = rows[keyboardIndex]?.key ?? null;

  const rowElement = (key: string) => {
    const [kind, ...rest] = key.split(':');
    const attribute = kind === 'folder' ? 'data-folder-id' : 'data-project-id';
    return container?.querySelector<HTMLElement>(`[${attribute}="${CSS.escape(rest.join(':'))}"]`) ?? null;
  };

  // A row moved to by key may first need to be scrolled into the drawn window.
  useLayoutEffect(() => {
    const key = pendingFocus.current;
    if (!key) return;
    const element = rowElement(key);
    if (!element) return;
    pendingFocus.current = null;
    element.focus({ preventScroll: true });
    element.scrollIntoView({ block: 'nearest' });
  });

  const moveTo = (index: number) => {
    const row = rows[index];
    if (!row) return;
    setKeyboardKey(row.key);
    pendingFocus.current = row.key;
    const scroller = container?.closest('.sidebar-scroll');
    if (scroller instanceof HTMLElement && container && !rowElement(row.key)) {
      scroller.scrollTop = container.offsetTop + offsets[index]! - scroller.clientHeight / 2;
    }
    rowElement(row.key)?.focus({ preventScroll: true });
    rowElement(row.key)?.scrollIntoView({ block: 'nearest' });
  };

  const onKeyDown = (event: ReactKeyboardEvent) => {
    if (event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return;
    const keyRows = rows.map((row) => (row.kind === 'folder' ? { depth: row.depth, open: row.folder.isOpen } : { depth: row.depth }));
    const current = rows.findIndex((row) => row.key === tabbableKey);
    const action = treeKeyAction(keyRows, current, event.key);
    if (!action) return;
    event.preventDefault();
    if ('move' in action) {
      moveTo(action.move);
      return;
    }
    const row = rows[action.toggle];
    if (row?.kind === 'folder') void toggleFolder(row.folder.id);
  };

  const onFocus = (event: ReactFocusEvent) => {
    const row = (event.target as HTMLElement).closest<HTMLElement>('[role="treeitem"]');
    const folderId = row?.getAttribute('data-folder-id');
    const projectId = row?.getAttribute('data-project-id');
    const key = folderId ? `folder:${folderId}` : projectId ? `project:${projectId}` : null;
    if (!key) return;
    setKeyboardKey(key);
    // Tab reached the kept row outside the drawn window: bring it into view.
    if (row?.closest('.tree-offscreen')) moveTo(indexOf(key));
  };

  const measure = useCallback((key: string, element: HTMLElement | null) => {
    if (!element) return;
    const height = element.offsetHeight + 1;
    if (height > 1 && heights.current.get(key) !== height) {
      heights.current.set(key, height);
      setMeasureTick((tick) => tick + 1);
    }
  }, []);

  const registerAndMeasure = useCallback(
    (kind: TreeItemKind, id: string, element: HTMLElement | null) => {
      register(kind, id, element);
      measure(`${kind}:${id}`, element);
    },
    [register, measure],
  );

  /** What every row takes alike: its identity, its drag feedback and the tree's handlers. */
  const shellOf = (kind: TreeItemKind, id: string, depth: number) => ({
    kind,
    id,
    depth,
    dropZone: intent && intent.targetKind === kind && intent.targetId === id ? intent.zone : null,
    dragging: dragged?.kind === kind && dragged.id === id,
    tabbable: tabbableKey === `${kind}:${id}`,
    register: registerAndMeasure,
    onContextMenu: openMenu,
  });

  const renderRow = (row: FlatRow) => {
    if (row.kind === 'folder') {
      const { folder } = row;
      return (
        <FolderRow
          key={row.key}
          {...shellOf('folder', folder.id, row.depth)}
          folder={folder}
          projectCount={row.projectCount}
          done={row.done}
          total={row.total}
          onToggle={toggleFolder}
        />
      );
    }
    const { project } = row;
    return <ProjectRow key={row.key} {...shellOf('project', project.id, row.depth)} project={project} active={project.id === activeProjectId} onOpen={openProject} />;
  };

  const visible = rows.slice(start, end);
  // The dragged row and the Tab stop stay mounted when scrolled out of the drawn window.
  const kept = [...new Set([draggedIndex, keyboardIndex])].filter((index) => index >= 0 && index < rows.length).sort((a, b) => a - b);
  const before = kept.filter((index) => index < start).map((index) => rows[index]!);
  const after = kept.filter((index) => index >= end).map((index) => rows[index]!);
  return (
    <div
      ref={setContainer}
      className="sidebar-tree"
      role="tree"
      aria-label={t('sidebar.projectTree')}
      onKeyDown={onKeyDown}
      onFocus={onFocus}
      style={{ paddingTop: offsets[start], paddingBottom: offsets[rows.length]! - offsets[end]! }}
    >
      {before.length > 0 && <div className="tree-offscreen">{before.map(renderRow)}</div>}
      {visible.map(renderRow)}
      {after.length > 0 && <div className="tree-offscreen">{after.map(renderRow)}</div>}
    </div>
  );
});

/** The copy of the dragged row that follows the pointer. */
function DragCard({ item }: { item: DraggedItem }) {
  const folder = useWorkspace((state) => (item.kind === 'folder' ? state.folders.find((candidate) => candidate.id === item.id) : undefined));
  const project = useWorkspace((state) => (item.kind === 'project' ? state.projects.find((candidate) => candidate.id === item.id) : undefined));
  const directProjects = useWorkspace(
    (state) => (folder ? state.projects.filter((candidate) => candidate.folderId === folder.id && isTreeProject(candidate)) : []),
    (a, b) => a.length === b.length && a.every((value, i) => value === b[i]),
  );
  const activeProjectId = useWorkspace((state) => state.settings.activeProjectId);
  if (folder) {
    return (
      <div className="tree-row folder-row drag-card">
        <FolderRowContent folder={folder} projectCount={directProjects.length} progress={taskProgress(directProjects.flatMap((p) => p.tasks))} />
      </div>
    );
  }
  if (!project) return null;
  return (
    <div className="tree-row project-row drag-card">
      <ProjectRowContent project={project} active={project.id === activeProjectId} progress={taskProgress(project.tasks)} />
    </div>
  );
}
