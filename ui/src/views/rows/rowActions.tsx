// What any row of a task view can do, shared by every mode through one
// context: open a picker, the context menu, the properties panel or the
// project badge's menu, complete, change. The overlays are drawn once, by
// RowOverlays, for the whole view.
import { createContext, useContext, useState, type ReactNode } from 'react';
import { useEngine, useWorkspace } from '../../engine/hooks';
import type { Task, TaskDetailsPatch } from '../../engine/protocol';
import { navigateTo, projectLink, taskLink } from '../../common/routes';
import { reportFailure } from '../../common/reportFailure';
import { rectOf } from '../../common/popovers/Popover';
import type { Rect } from '../../common/popovers/placement';
import { TaskFieldPicker, type TaskField } from '../../common/taskFields/TaskFieldPicker';
import { TaskPropertiesPanel } from '../../common/taskFields/TaskPropertiesPanel';
import type { ViewRow } from '../viewOps';
import { ProjectBadgeMenu } from './ProjectBadgeMenu';
import { TaskContextMenu } from './TaskContextMenu';

export type RowPicker = TaskField;

type Overlay =
  | { kind: RowPicker; row: ViewRow; element: HTMLElement; completes: boolean }
  | { kind: 'menu'; row: ViewRow; anchor: Rect }
  | { kind: 'settings'; row: ViewRow; anchor: Rect; element: HTMLElement | null }
  | { kind: 'badge'; projectId: string; anchor: Rect };

export interface RowActions {
  /** `completes`: a choice of done goes through the view's completion (list rows). */
  openPicker: (kind: RowPicker, row: ViewRow, element: HTMLElement, completes?: boolean) => void;
  openMenu: (row: ViewRow, point: { x: number; y: number }) => void;
  openSettings: (row: ViewRow, element: HTMLElement) => void;
  /** Right-click on a project badge; absent where no project filter exists. */
  openBadgeMenu?: ((projectId: string, point: { x: number; y: number }) => void) | undefined;
  complete: (row: ViewRow) => void;
  update: (row: ViewRow, patch: TaskDetailsPatch) => void;
}

const RowActionsContext = createContext<RowActions | null>(null);

export function useRowActions(): RowActions {
  const actions = useContext(RowActionsContext);
  if (!actions) throw new Error('useRowActions outside RowActionsProvider');
  return actions;
}

export function goToTask(row: { projectId: string; id: string }): void {
  navigateTo(taskLink(row.projectId, row.id));
}

function pointRect(point: { x: number; y: number }): Rect {
  return { left: point.x, top: point.y, right: point.x, bottom: point.y };
}

export interface RowActionsProviderProps {
  /** The view's completion (with its departure); defaults to a plain status change. */
  complete?: (row: ViewRow) => void;
  onFilterByProject?: (projectId: string) => void;
  children: ReactNode;
}

export function RowActionsProvider({ complete, onFilterByProject, children }: RowActionsProviderProps) {
  const client = useEngine();
  const [overlay, setOverlay] = useState<Overlay | null>(null);
  const projects = useWorkspace((state) => state.projects);
  const taskOf = (row: ViewRow): Task | undefined => projects.find((project) => project.id === row.projectId)?.tasks.find((task) => task.id === row.id);

  const update = (row: ViewRow, patch: TaskDetailsPatch) =>
    void client.request('updateTaskDetails', { projectId: row.projectId, taskId: row.id, patch }).catch(reportFailure('updateTaskDetails'));
  const plainComplete = (row: ViewRow) => update(row, { status: row.status === 'done' ? 'not_started' : 'done' });
  const actions: RowActions = {
    openPicker: (kind, row, element, completes = false) =>
      setOverlay((open) => (open && open.kind === kind && open.row.id === row.id ? null : { kind, row, element, completes })),
    openMenu: (row, point) => setOverlay({ kind: 'menu', row, anchor: pointRect(point) }),
    openSettings: (row, element) => setOverlay({ kind: 'settings', row, anchor: rectOf(element), element }),
    openBadgeMenu: onFilterByProject ? (projectId, point) => setOverlay({ kind: 'badge', projectId, anchor: pointRect(point) }) : undefined,
    complete: complete ?? plainComplete,
    update,
  };
  const close = () => setOverlay(null);

  let drawn: ReactNode = null;
  if (overlay?.kind === 'status' || overlay?.kind === 'priority' || overlay?.kind === 'due') {
    const { row, element } = overlay;
    const completes = overlay.kind === 'status' && overlay.completes;
    const task = taskOf(row);
    if (task) {
      drawn = (
        <TaskFieldPicker
          field={overlay.kind}
          element={element}
          projectId={row.projectId}
          task={task}
          onPatch={(patch) => {
            if (completes && patch.status === 'done') actions.complete(row);
            else update(row, patch);
          }}
          onClose={close}
        />
      );
    }
  } else if (overlay?.kind === 'menu') {
    const { row, anchor } = overlay;
    drawn = (
      <TaskContextMenu
        anchor={anchor}
        row={row}
        onMove={(targetId) =>
          client.request('moveTaskToProject', { sourceId: row.projectId, taskId: row.id, targetId }).catch(reportFailure('moveTaskToProject'))
        }
        onConvert={() =>
          client
            .request('convertTaskToProject', { projectId: row.projectId, taskId: row.id })
            .then((newId) => {
              if (newId) navigateTo(projectLink(newId));
            })
            .catch(reportFailure('convertTaskToProject'))
        }
        onGoToTask={() => goToTask(row)}
        onProperties={() => setOverlay({ kind: 'settings', row, anchor, element: null })}
        onClose={close}
      />
    );
  } else if (overlay?.kind === 'settings') {
    const task = taskOf(overlay.row);
    if (task) drawn = <TaskPropertiesPanel task={task} projectId={overlay.row.projectId} anchor={overlay.anchor} opener={overlay.element} onClose={close} />;
  } else if (overlay?.kind === 'badge' && onFilterByProject) {
    const { projectId, anchor } = overlay;
    drawn = <ProjectBadgeMenu anchor={anchor} onFilter={() => onFilterByProject(projectId)} onClose={close} />;
  }

  return (
    <RowActionsContext.Provider value={actions}>
      {children}
      {drawn}
    </RowActionsContext.Provider>
  );
}
