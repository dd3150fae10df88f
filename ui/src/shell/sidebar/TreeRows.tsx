// One row of the sidebar tree: a folder (toggles on click) or a project
// (opens on click). Rows are draggable and report their element for hit tests;
// names keep to one line and show in full as a tooltip.
import { useDraggable } from '@dnd-kit/core';
import { memo, type DragEvent, type MouseEvent as ReactMouseEvent } from 'react';
import { cssColorOrNull } from '../../common/cssColor';
import type { Folder, Project } from '../../engine/protocol';
import { t } from '../../i18n';
import { Icon } from '../../common/Icon';
import { ProgressRing, taskProgress } from './ProgressRing';
import type { DropZone, TreeItemKind } from './treeModel';

// Row props are plain values and stable callbacks, so a change to one
// project redraws one row even in a tree of thousands.
interface RowShellProps {
  kind: TreeItemKind;
  id: string;
  depth: number;
  dropZone: DropZone | null;
  dragging: boolean;
  /** The tree's one Tab stop (the row the keyboard is on). */
  tabbable: boolean;
  register: (kind: TreeItemKind, id: string, element: HTMLElement | null) => void;
  onContextMenu: (event: ReactMouseEvent, kind: TreeItemKind, id: string) => void;
}

function useRow({ kind, id, register }: Pick<RowShellProps, 'kind' | 'id' | 'register'>) {
  // Only the pointer listeners are taken: the rows carry their own role and
  // focus order, and thousands of unused aria attributes would slow the tree.
  const { listeners, setNodeRef } = useDraggable({ id: `${kind}:${id}`, data: { kind, id } });
  const ref = (element: HTMLElement | null) => {
    setNodeRef(element);
    register(kind, id, element);
  };
  return { ref, listeners };
}

function feedbackClass(dragging: boolean, zone: DropZone | null): string {
  return [dragging ? 'dragging' : '', zone ? `drop-${zone}` : ''].filter(Boolean).join(' ');
}

export const FolderRow = memo(function FolderRow(
  props: RowShellProps & { folder: Folder; projectCount: number; done: number; total: number; onToggle: (folderId: string) => void },
) {
  const { folder, depth, dragging, dropZone, tabbable, projectCount, done, total, onToggle, onContextMenu } = props;
  const { ref, listeners } = useRow(props);
  return (
    <div
      ref={ref}
      {...listeners}
      role="treeitem"
      aria-level={depth + 1}
      aria-expanded={folder.isOpen}
      data-parent-id={folder.parentId ?? ''}
      tabIndex={tabbable ? 0 : -1}
      className={`tree-row folder-row ${feedbackClass(dragging, dropZone)}`}
      style={{ paddingLeft: 8 + depth * 14 }}
      data-folder-id={folder.id}
      onClick={() => onToggle(folder.id)}
      onKeyDown={(event) => {
        if (event.key === 'Enter' || event.key === ' ') {
          event.preventDefault();
          onToggle(folder.id);
        }
      }}
      onContextMenu={(event) => onContextMenu(event, 'folder', folder.id)}
    >
      <FolderRowContent folder={folder} projectCount={projectCount} progress={{ done, total }} />
    </div>
  );
});

export function FolderRowContent({ folder, projectCount, progress }: { folder: Folder; projectCount: number; progress: { done: number; total: number } }) {
  return (
    <>
      <Icon name={folder.isOpen ? 'chevronDown' : 'chevronRight'} size={14} className="tree-chevron" />
      <Icon name={folder.isOpen ? 'folderOpen' : 'folder'} size={16} className={folder.isOpen ? 'tree-folder-icon open' : 'tree-folder-icon'} />
      <span className="tree-name single-line" title={folder.name}>
        {folder.name}
      </span>
      {projectCount > 0 && <span className="tree-count">({projectCount})</span>}
      <ProgressRing done={progress.done} total={progress.total} />
    </>
  );
}

export const ProjectRow = memo(function ProjectRow(props: RowShellProps & { project: Project; active: boolean; onOpen: (projectId: string) => void }) {
  const { project, depth, dragging, dropZone, tabbable, active, onOpen, onContextMenu } = props;
  const { ref, listeners } = useRow(props);
  const background = cssColorOrNull(project.fillColor) ?? undefined;
  return (
    <div
      ref={ref}
      {...listeners}
      role="treeitem"
      aria-level={depth + 1}
      aria-current={active ? 'page' : undefined}
      aria-selected={active}
      data-folder-id-of={project.folderId ?? ''}
      tabIndex={tabbable ? 0 : -1}
      className={`tree-row project-row${active ? ' active' : ''}${project.fillColor ? ' filled' : ''} ${feedbackClass(dragging, dropZone)}`}
      style={{ paddingLeft: 8 + depth * 14, background }}
      data-project-id={project.id}
      onClick={() => onOpen(project.id)}
      onKeyDown={(event) => {
        if (event.key === 'Enter') {
          event.preventDefault();
          onOpen(project.id);
        }
      }}
      onContextMenu={(event) => onContextMenu(event, 'project', project.id)}
    >
      <ProjectRowContent project={project} active={active} progress={taskProgress(project.tasks)} />
    </div>
  );
});

export function ProjectRowContent({ project, active, progress }: { project: Project; active: boolean; progress: { done: number; total: number } }) {
  // Synced and restored projects may hold anything: only colours reach a style.
  const textColor = cssColorOrNull(project.textColor) ?? undefined;
  const markerColor = textColor ?? (active ? project.accentColor : undefined);
  const onGripDragStart = (event: DragEvent) => {
    event.stopPropagation();
    event.dataTransfer.setData('application/veltra-ref', JSON.stringify({ kind: 'project', id: project.id }));
    event.dataTransfer.effectAllowed = 'copy';
  };
  return (
    <>
      {project.kind === 'canvas' ? (
        <span className="tree-marker" style={{ color: markerColor }}>
          <Icon name="canvas" size={13} />
        </span>
      ) : (
        <span className="tree-marker">
          <span className="tree-dot" style={{ background: markerColor }} />
        </span>
      )}
      <span className="tree-name single-line" title={project.name} style={{ color: textColor }}>
        {project.name}
      </span>
      <span
        className="tree-grip"
        draggable
        title={t('canvas.addProject')}
        onDragStart={onGripDragStart}
        onPointerDown={(event) => event.stopPropagation()}
        onClick={(event) => event.stopPropagation()}
        data-longpress-ignore
      />
      {project.kind !== 'canvas' && <ProgressRing done={progress.done} total={progress.total} />}
    </>
  );
}
