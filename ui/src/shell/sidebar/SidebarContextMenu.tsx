// Right-click menu of a tree row, with its "Move to" and "Color" submenus.
import { useEffect, useLayoutEffect, useRef, useState, type MouseEvent, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { useEngine, useEngineQuery, useWorkspace } from '../../engine/hooks';
import type { Folder, FolderMoveTarget, Project } from '../../engine/protocol';
import { useT } from '../../i18n';
import { applyMassEdit, folderTaskGroups, massEditCount, projectTaskGroups, type MassEditGroup } from '../../common/taskFields/massEdit';
import { MassEditPopover } from '../../common/taskFields/MassEditPopover';
import { rectOf } from '../../common/popovers/Popover';
import type { Rect } from '../../common/popovers/placement';
import { useShellDialogs } from '../../common/dialogs/shellDialogs';
import { absoluteLink, projectLink } from '../../common/routes';
import { reportFailure } from '../../common/reportFailure';
import { PROJECT_FILL_COLORS, PROJECT_TEXT_COLORS } from './accentColor';
import type { TreeItemKind } from './treeModel';

export interface MenuTarget {
  kind: TreeItemKind;
  id: string;
  x: number;
  y: number;
}

type Submenu = 'none' | 'move' | 'moveFolder' | 'color';

const kEdgeMargin = 8;

export function SidebarContextMenu({ target, onClose }: { target: MenuTarget; onClose: () => void }) {
  const { t } = useT();
  const client = useEngine();
  const dialogs = useShellDialogs();
  const folders = useWorkspace((state) => state.folders);
  const project = useWorkspace((state) => (target.kind === 'project' ? state.projects.find((p) => p.id === target.id) : undefined));
  const folder = target.kind === 'folder' ? folders.find((f) => f.id === target.id) : undefined;
  const projects = useWorkspace((state) => state.projects);
  const [submenu, setSubmenu] = useState<Submenu>('none');
  // The menu gives way to the mass-edit popover, which then owns closing.
  const [massEdit, setMassEdit] = useState<{ anchor: Rect; groups: MassEditGroup[] } | null>(null);
  const menuRef = useRef<HTMLDivElement>(null);
  const [position, setPosition] = useState({ left: target.x, top: target.y });

  useLayoutEffect(() => {
    const menu = menuRef.current;
    if (!menu) return;
    const rect = menu.getBoundingClientRect();
    setPosition({
      left: Math.max(kEdgeMargin, Math.min(target.x, window.innerWidth - rect.width - kEdgeMargin)),
      top: Math.max(kEdgeMargin, Math.min(target.y, window.innerHeight - rect.height - kEdgeMargin)),
    });
  }, [target.x, target.y, submenu]);

  useEffect(() => {
    if (massEdit) return;
    const onOutside = (event: Event) => {
      if (menuRef.current && event.target instanceof Node && menuRef.current.contains(event.target)) return;
      onClose();
    };
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape') onClose();
    };
    document.addEventListener('mousedown', onOutside, true);
    document.addEventListener('contextmenu', onOutside, true);
    document.addEventListener('keydown', onKey);
    window.addEventListener('blur', onClose);
    return () => {
      document.removeEventListener('mousedown', onOutside, true);
      document.removeEventListener('contextmenu', onOutside, true);
      document.removeEventListener('keydown', onKey);
      window.removeEventListener('blur', onClose);
    };
  }, [onClose, massEdit]);

  // The row went away (deleted elsewhere): nothing left to act on.
  useEffect(() => {
    if (!project && !folder) onClose();
  }, [project, folder, onClose]);

  // The "Move to" lists: every folder for a project, the folders outside its own subtree for a folder.
  const tree = useEngineQuery('query.folderMoveTargets', { folderId: folder?.id ?? null }).data ?? [];
  const below = useEngineQuery('query.folderDescendants', folder ? { folderId: folder.id } : null).data;
  /** A menu action that closes the menu first. */
  const closing = (action: () => unknown) => () => {
    onClose();
    void action();
  };

  if (massEdit) {
    const { anchor, groups } = massEdit;
    return <MassEditPopover anchor={anchor} count={massEditCount(groups)} apply={(patch) => void applyMassEdit(client, groups, patch)} onClose={onClose} />;
  }

  let body: ReactNode = null;
  if (project) body = ProjectMenu({ project, tree, submenu, setSubmenu, onClose });
  else if (folder)
    body = FolderMenu({ folder, folders, tree, below, submenu, setSubmenu, onClose });

  return createPortal(
    <div
      ref={menuRef}
      className="context-menu"
      role="menu"
      style={{ left: position.left, top: position.top, minWidth: submenu === 'color' ? 210 : 160 }}
      onContextMenu={(event) => event.preventDefault()}
      aria-label={t('common.openMenu')}
    >
      {body}
    </div>,
    document.body,
  );

  function ProjectMenu({
    project,
    tree,
    submenu,
    setSubmenu,
    onClose,
  }: {
    project: Project;
    tree: readonly FolderMoveTarget[];
    submenu: Submenu;
    setSubmenu: (submenu: Submenu) => void;
    onClose: () => void;
  }) {
    if (submenu === 'move') {
      const moveTo = (folderId: string | null) => {
        client.request('moveProjectToFolder', { projectId: project.id, folderId }).catch(reportFailure('moveProjectToFolder'));
        onClose();
      };
      return (
        <>
          {BackItem({ onClick: () => setSubmenu('none') })}
          <MenuItem onClick={() => moveTo(null)}>📌 {t('sidebar.noFolder')}</MenuItem>
          {tree.map(({ id, name, depth }) => (
            <MenuItem key={id} indent={10 + 14 * depth} active={project.folderId === id} onClick={() => moveTo(id)}>
              {name}
            </MenuItem>
          ))}
        </>
      );
    }
    if (submenu === 'color') {
      return (
        <>
          {BackItem({ onClick: () => setSubmenu('none') })}
          <SwatchGroup
            label={t('sidebar.textColor')}
            colors={PROJECT_TEXT_COLORS}
            current={project.textColor ?? null}
            onPick={(color) => client.request('setProjectTextColor', { projectId: project.id, color }).catch(reportFailure('setProjectTextColor'))}
          />
          <SwatchGroup
            label={t('sidebar.fillColor')}
            colors={PROJECT_FILL_COLORS}
            current={project.fillColor ?? null}
            onPick={(color) => client.request('setProjectFillColor', { projectId: project.id, color }).catch(reportFailure('setProjectFillColor'))}
          />
        </>
      );
    }
    const open = project.tasks.filter((task) => task.status !== 'done');
    return (
      <>
        <MenuItem onClick={closing(() => dialogs.renameProject(project))}>
          ✏️ {t('common.rename')}
        </MenuItem>
        <MenuItem
          onClick={closing(() => {
            // One call for all of them: the engine stores them together and announces one change.
            void applyMassEdit(client, [{ projectId: project.id, taskIds: open.map((task) => task.id) }], { status: 'done' });
          })}
        >
          {t('sidebar.completeAll')}
        </MenuItem>
        {folders.length > 0 && (
          <MenuItem onClick={() => setSubmenu('move')}>
            {t('sidebar.moveTo')} <span className="menu-arrow">›</span>
          </MenuItem>
        )}
        <MenuItem onClick={() => setSubmenu('color')}>
          {t('sidebar.color')} <span className="menu-arrow">›</span>
        </MenuItem>
        <MenuItem onClick={closing(() => navigator.clipboard?.writeText(absoluteLink(projectLink(project.id))).catch(() => undefined))}>
          {t('common.copyLink')}
        </MenuItem>
        <div className="menu-separator" />
        <MenuItem
          danger
          onClick={closing(() => client.request('deleteProject', { projectId: project.id }).catch(reportFailure('deleteProject')))}
        >
          🗑 {t('common.delete')}
        </MenuItem>
        {MassEditItem({ groups: projectTaskGroups(project) })}
      </>
    );
  }

  function FolderMenu({
    folder,
    folders,
    tree,
    below,
    submenu,
    setSubmenu,
    onClose,
  }: {
    folder: Folder;
    folders: readonly Folder[];
    tree: readonly FolderMoveTarget[];
    below: readonly string[] | undefined;
    submenu: Submenu;
    setSubmenu: (submenu: Submenu) => void;
    onClose: () => void;
  }) {
    if (submenu === 'moveFolder') {
      const moveTo = async (parentId: string | null) => {
        if (parentId !== null) {
          const deep = await client.request('query.isDeepFolderPlacement', { parentId });
          if (deep && !window.confirm(t('sidebar.confirmDepthMove'))) return;
        }
        onClose();
        await client.request('moveFolderToFolder', { folderId: folder.id, parentId });
      };
      return (
        <>
          {BackItem({ onClick: () => setSubmenu('none') })}
          <MenuItem onClick={() => moveTo(null).catch(reportFailure('moveFolderToFolder'))}>
            📌 {t('sidebar.root')}
          </MenuItem>
          {tree.map(({ id, name, depth }) => (
            <MenuItem key={id} indent={10 + 14 * depth} onClick={() => moveTo(id).catch(reportFailure('moveFolderToFolder'))}>
              {name}
            </MenuItem>
          ))}
        </>
      );
    }
    return (
      <>
        <MenuItem onClick={closing(() => dialogs.newProject(folder))}>
          {t('nav.newProject')}
        </MenuItem>
        <MenuItem
          onClick={closing(async () => {
            const deep = await client.request('query.isDeepFolderPlacement', { parentId: folder.id }).catch(() => false);
            if (deep && !window.confirm(t('sidebar.confirmDepthCreate'))) return;
            dialogs.newFolder(folder);
          })}
        >
          {t('folder.newSubfolder')}
        </MenuItem>
        {folders.length > 1 && (
          <MenuItem onClick={() => setSubmenu('moveFolder')}>
            {t('sidebar.moveToFolder')} <span className="menu-arrow">›</span>
          </MenuItem>
        )}
        <MenuItem onClick={closing(() => dialogs.renameFolder(folder))}>
          ✏️ {t('common.rename')}
        </MenuItem>
        <div className="menu-separator" />
        <MenuItem
          danger
          onClick={closing(() => dialogs.deleteFolder(folder))}
        >
          🗑 {t('common.delete')}
        </MenuItem>
        {below && MassEditItem({ groups: folderTaskGroups(projects, folder.id, below) })}
      </>
    );
  }

  /** "Mass edit (n)" over the given tasks; absent when there are none. */
  function MassEditItem({ groups }: { groups: MassEditGroup[] }) {
    const count = massEditCount(groups);
    if (count === 0) return null;
    return (
      <MenuItem onClick={(event) => setMassEdit({ anchor: rectOf(event.currentTarget), groups })}>
        {t('sidebar.massEdit', { count })}
      </MenuItem>
    );
  }

  function BackItem({ onClick }: { onClick: () => void }) {
    return (
      <MenuItem onClick={onClick}>
        ← {t('common.back')}
      </MenuItem>
    );
  }
}

function MenuItem({
  children,
  onClick,
  danger,
  indent,
  active,
}: {
  children: ReactNode;
  onClick: (event: MouseEvent<HTMLButtonElement>) => void;
  danger?: boolean;
  indent?: number;
  active?: boolean;
}) {
  return (
    <button
      type="button"
      role="menuitem"
      className={`menu-item${danger ? ' danger' : ''}${active ? ' current' : ''}`}
      style={indent !== undefined ? { paddingLeft: indent } : undefined}
      onClick={onClick}
    >
      {children}
    </button>
  );
}

/** A captioned row of colour swatches, the current one ringed; null is "no colour". */
function SwatchGroup({ label, colors, current, onPick }: { label: string; colors: readonly (string | null)[]; current: string | null; onPick: (color: string | null) => void }) {
  return (
    <>
      <div className="menu-label">{label}</div>
      <div className="swatch-row">
        {colors.map((color) => {
          const selected = current === color;
          return (
            <button
              key={color ?? 'none'}
              type="button"
              className={`swatch${selected ? ' selected' : ''}${color === null ? ' none' : ''}`}
              style={{ background: color ?? undefined }}
              aria-label={color ?? '—'}
              aria-pressed={selected}
              onClick={() => onPick(color)}
            />
          );
        })}
      </div>
    </>
  );
}
