// The folder and project tree with drag and drop: rows report their
// elements, the pointer picks a row and a zone, and a drop becomes a move
// plan that is handed to the engine.
import { DndContext, DragOverlay, PointerSensor, useSensor, useSensors, type DragMoveEvent, type DragStartEvent } from '@dnd-kit/core';
import { useCallback, useMemo, useRef, useState, type MouseEvent as ReactMouseEvent } from 'react';
import type { EngineClient } from '../../engine/client';
import { useEngine, useWorkspace } from '../../engine/hooks';
import type { Folder, Project } from '../../engine/protocol';
import { navigateTo, projectLink } from '../navigation/routes';
import { reportFailure } from '../reportFailure';
import { taskProgress } from './ProgressRing';
import { SidebarContextMenu, type MenuTarget } from './SidebarContextMenu';
import { FolderRow, FolderRowContent, ProjectRow, ProjectRowContent } from './TreeRows';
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

export function SidebarTree() {
  const client = useEngine();
  const folders = useWorkspace((state) => state.folders);
  const projects = useWorkspace((state) => state.projects);
  const activeProjectId = useWorkspace((state) => (state.settings.activeView === 'project' ? state.settings.activeProjectId : null));
  const index = useMemo(() => indexTree(folders, projects), [folders, projects]);

  const rows = useRef(new Map<string, { kind: TreeItemKind; id: string; element: HTMLElement }>());
  const register = useCallback((kind: TreeItemKind, id: string, element: HTMLElement | null) => {
    const key = `${kind}:${id}`;
    if (element) rows.current.set(key, { kind, id, element });
    else rows.current.delete(key);
  }, []);

  const [dragged, setDragged] = useState<DraggedItem | null>(null);
  const [intent, setIntent] = useState<DropIntent | null>(null);
  const [menu, setMenu] = useState<MenuTarget | null>(null);
  const sensors = useSensors(useSensor(PointerSensor, { activationConstraint: { distance: 5 } }));

  const intentAt = (item: DraggedItem, pointerY: number): DropIntent | null => {
    for (const row of rows.current.values()) {
      if (row.kind === item.kind && row.id === item.id) continue;
      const rect = row.element.getBoundingClientRect();
      if (pointerY < rect.top || pointerY >= rect.bottom) continue;
      if (!canDropOnRow(folders, item, row)) return null;
      return { zone: dropZoneFor(row.kind, pointerY, rect.top, rect.height), targetId: row.id, targetKind: row.kind };
    }
    return rootAreaIntent(folders, projects, item);
  };

  const onDragStart = (event: DragStartEvent) => {
    setMenu(null);
    const data = event.active.data.current as DraggedItem | undefined;
    setDragged(data ?? null);
    setIntent(null);
  };
  const onDragMove = (event: DragMoveEvent) => {
    if (!dragged) return;
    const start = event.activatorEvent as PointerEvent;
    const next = intentAt(dragged, start.clientY + event.delta.y);
    setIntent((previous) =>
      previous?.zone === next?.zone && previous?.targetId === next?.targetId && previous?.targetKind === next?.targetKind ? previous : next,
    );
  };
  const onDragEnd = () => {
    const item = dragged;
    const target = intent;
    setDragged(null);
    setIntent(null);
    if (!item || !target) return;
    const plan = planTreeMove(client.state.folders, client.state.projects, item, target);
    if (plan) applyMovePlan(client, plan).catch(reportFailure('move in tree'));
  };
  const onDragCancel = () => {
    setDragged(null);
    setIntent(null);
  };

  const openMenu = (event: ReactMouseEvent, kind: TreeItemKind, id: string) => {
    event.preventDefault();
    event.stopPropagation();
    setMenu({ kind, id, x: event.clientX, y: event.clientY });
  };

  const feedbackFor = (kind: TreeItemKind, id: string) => ({
    zone: intent && intent.targetKind === kind && intent.targetId === id ? intent.zone : null,
    dragging: dragged !== null && dragged.kind === kind && dragged.id === id,
  });

  const renderLevel = (parentId: string | null, depth: number) => {
    const childFolders = index.foldersByParent.get(parentId) ?? [];
    const childProjects = index.projectsByFolder.get(parentId) ?? [];
    return (
      <>
        {childFolders.map((folder) => {
          const direct = index.projectsByFolder.get(folder.id) ?? [];
          return (
            <div key={folder.id} role="group">
              <FolderRow
                kind="folder"
                id={folder.id}
                depth={depth}
                folder={folder}
                projectCount={direct.length}
                progress={taskProgress(direct.flatMap((project) => project.tasks))}
                feedback={feedbackFor('folder', folder.id)}
                register={register}
                onContextMenu={openMenu}
                onToggle={() => client.request('toggleFolder', { folderId: folder.id }).catch(reportFailure('toggleFolder'))}
              />
              {folder.isOpen && renderLevel(folder.id, depth + 1)}
            </div>
          );
        })}
        {childProjects.map((project) => (
          <ProjectRow
            key={project.id}
            kind="project"
            id={project.id}
            depth={depth}
            project={project}
            active={project.id === activeProjectId}
            progress={taskProgress(project.tasks)}
            feedback={feedbackFor('project', project.id)}
            register={register}
            onContextMenu={openMenu}
            onOpen={() => navigateTo(projectLink(project.id))}
          />
        ))}
      </>
    );
  };

  const overlay = (() => {
    if (!dragged) return null;
    if (dragged.kind === 'folder') {
      const folder = folders.find((candidate) => candidate.id === dragged.id);
      if (!folder) return null;
      const direct = index.projectsByFolder.get(folder.id) ?? [];
      return (
        <div className="tree-row folder-row drag-card">
          <FolderRowContent folder={folder} projectCount={direct.length} progress={taskProgress(direct.flatMap((p) => p.tasks))} />
        </div>
      );
    }
    const project = projects.find((candidate) => candidate.id === dragged.id);
    if (!project) return null;
    return (
      <div className="tree-row project-row drag-card">
        <ProjectRowContent project={project} active={project.id === activeProjectId} progress={taskProgress(project.tasks)} />
      </div>
    );
  })();

  return (
    <DndContext sensors={sensors} onDragStart={onDragStart} onDragMove={onDragMove} onDragEnd={onDragEnd} onDragCancel={onDragCancel} autoScroll>
      <div className="sidebar-tree" role="tree">
        {renderLevel(null, 0)}
      </div>
      <DragOverlay dropAnimation={null}>{overlay}</DragOverlay>
      {menu && <SidebarContextMenu target={menu} onClose={() => setMenu(null)} />}
    </DndContext>
  );
}
