// The task panel beside a text project's editor: the project's tasks with
// their status, priority and due date, a filter and sort popover, hand
// ordering by drag, in-place text editing, deletion, moving and conversion.
import { useRef, useState, type MouseEvent as ReactMouseEvent, type PointerEvent as ReactPointerEvent } from 'react';
import { useActiveTask } from '../../editor/activeTask';
import { openEditor } from '../../editor/openEditors';
import { documentTaskIds, removeTaskMark, replaceTaskText, revealTask, takeTaskNodes } from '../../editor/tasks/panelTaskOps';
import { useEngine, useEngineQuery, useWorkspace } from '../../engine/hooks';
import type { Project, Task, TaskDetailsPatch } from '../../engine/protocol';
import { useT } from '../../i18n';
import { ConfirmModal } from '../../common/dialogs/ConfirmModal';
import { Icon } from '../../common/Icon';
import { navigateTo, projectLink } from '../../common/routes';
import { reportFailure } from '../../common/reportFailure';
import { rectOf } from '../../common/popovers/Popover';
import type { Rect } from '../../common/popovers/placement';
import { TaskFieldPicker } from '../../common/taskFields/TaskFieldPicker';
import { TaskPropertiesPanel } from '../../common/taskFields/TaskPropertiesPanel';
import { FilterPopover } from './FilterPopover';
import { TaskRowMenu } from './TaskRowMenu';
import { documentOrder, filtersAreDefault, kDefaultFilters, quotedTaskText, reorderedIds, type PanelFilters } from './taskList';
import { TaskRow, type RowPicker } from './TaskRow';
import { useTaskSections } from './useTaskSections';
import { useRowDrag } from './useRowDrag';
import './TaskPanel.css';

export interface TaskPanelProps {
  project: Project;
  /** Shown in the narrow-window drawer: closes it. */
  onClose?: () => void;
}

type Overlay =
  | { kind: RowPicker; taskId: string; element: HTMLElement }
  | { kind: 'settings'; taskId: string; anchor: Rect; element: HTMLElement | null }
  | { kind: 'menu'; taskId: string; anchor: Rect }
  | { kind: 'filter'; element: HTMLElement };

/** Mount with `key={project.id}`: the filters start afresh for each project. */
export function TaskPanel({ project, onClose }: TaskPanelProps) {
  const client = useEngine();
  const { t } = useT();
  const activeId = useActiveTask(project.id);
  const [filters, setFilters] = useState<PanelFilters>(kDefaultFilters);
  const [overlay, setOverlay] = useState<Overlay | null>(null);
  const [pendingDelete, setPendingDelete] = useState<Task | null>(null);
  const list = useRef<HTMLDivElement | null>(null);
  const projectId = project.id;
  const tasks = project.tasks;
  const showSections = useWorkspace((state) => state.settings.showTaskContext);
  const sections = useTaskSections(showSections ? projectId : null, project.updatedAt);
  const answer = useEngineQuery('query.taskPanel', {
    projectId,
    statuses: [...filters.statuses],
    priorities: [...filters.priorities],
    sort: filters.sort,
  }).data;
  // The engine's order and labels over the replica's tasks; a task the answer
  // does not know yet comes with the next answer.
  const byId = new Map(tasks.map((task) => [task.id, task]));
  const shown = (answer?.rows ?? []).flatMap((row) => {
    const task = byId.get(row.id);
    return task ? [{ task, due: row.due }] : [];
  });
  const done = tasks.filter((task) => task.status === 'done').length;
  const manual = filters.sort === 'default';
  const fail = (op: string) => reportFailure(op);

  const drag = useRowDrag(list, (draggedId, targetId) => {
    const orderedIds = reorderedIds(
      tasks.map((task) => task.id),
      draggedId,
      targetId,
    );
    if (orderedIds) client.request('reorderTasks', { projectId, orderedIds }).catch(fail('reorderTasks'));
  });

  const update = (taskId: string, patch: TaskDetailsPatch | null) => {
    if (patch) client.request('updateTaskDetails', { projectId, taskId, patch }).catch(fail('updateTaskDetails'));
  };
  const restoreDocumentOrder = () => {
    const editor = openEditor(projectId);
    if (editor && tasks.length > 0) {
      const orderedIds = documentOrder(documentTaskIds(editor.state.doc), tasks);
      client.request('reorderTasks', { projectId, orderedIds }).catch(fail('reorderTasks'));
    }
  };
  const saveText = (task: Task, text: string) => {
    const trimmed = text.trim();
    if (!trimmed || trimmed === task.text) return;
    update(task.id, { text: trimmed });
    const editor = openEditor(projectId);
    if (editor) replaceTaskText(editor, task.id, task.markId, trimmed);
  };
  const confirmDelete = (task: Task) => {
    setPendingDelete(null);
    const editor = openEditor(projectId);
    if (editor && removeTaskMark(editor, task.id)) return;
    client.request('deleteTask', { projectId, taskId: task.id }).catch(fail('deleteTask'));
  };
  const moveTo = (task: Task, targetId: string) => {
    const editor = openEditor(projectId);
    const fragment = editor ? takeTaskNodes(editor, task.id) : [];
    client.request('moveTaskRecordAndAppend', { sourceId: projectId, taskId: task.id, targetId, fragment }).catch(fail('moveTaskRecordAndAppend'));
  };
  const convert = (task: Task) => {
    client
      .request('convertTaskToProject', { projectId, taskId: task.id })
      .then((newId) => {
        if (newId) navigateTo(projectLink(newId));
      })
      .catch(fail('convertTaskToProject'));
  };
  const reveal = (task: Task) => {
    if (drag.justDropped()) return;
    const editor = openEditor(projectId);
    if (editor) revealTask(editor, task.id);
  };
  const onContextMenu = (task: Task, event: ReactMouseEvent) => {
    event.preventDefault();
    const point = { left: event.clientX, top: event.clientY, right: event.clientX, bottom: event.clientY };
    setOverlay({ kind: 'menu', taskId: task.id, anchor: point });
  };

  const overlayTask = overlay && overlay.kind !== 'filter' ? tasks.find((task) => task.id === overlay.taskId) : undefined;
  const closeOverlay = () => setOverlay(null);
  const nonDefault = !filtersAreDefault(filters);

  return (
    <div className="task-panel-content" data-tour="task-panel">
      <div className="task-panel-head">
        <span className="task-panel-heading">
          <Icon name="list" size={16} />
          <span className="task-panel-title">{t('taskPanel.title')}</span>
          {tasks.length > 0 && (
            <span className="task-panel-chip" data-testid="task-panel-chip">
              {done}/{tasks.length}
            </span>
          )}
        </span>
        <span className="task-panel-tools">
          <button
            type="button"
            className={`task-panel-tool text${manual ? ' on' : ''}`}
            title={t('taskPanel.manualOrder')}
            onClick={() => {
              restoreDocumentOrder();
              setFilters((current) => ({ ...current, sort: 'default' }));
            }}
          >
            {t('taskPanel.default')}
          </button>
          {nonDefault && (
            <button
              type="button"
              className="task-panel-tool"
              title={t('taskPanel.resetFilters')}
              aria-label={t('taskPanel.resetFilters')}
              onClick={() => {
                restoreDocumentOrder();
                setFilters(kDefaultFilters);
              }}
            >
              <Icon name="refresh" size={14} />
            </button>
          )}
          <button
            type="button"
            className={`task-panel-tool${overlay?.kind === 'filter' || nonDefault ? ' on' : ''}`}
            title={t('taskPanel.filterAndSort')}
            aria-label={t('taskPanel.filterAndSort')}
            onClick={(event) => {
              const element = event.currentTarget;
              setOverlay((open) => (open?.kind === 'filter' ? null : { kind: 'filter', element }));
            }}
          >
            <Icon name="filter" size={14} />
          </button>
          {onClose && (
            <button type="button" className="task-panel-tool" title={t('common.close')} aria-label={t('common.close')} onClick={onClose}>
              <Icon name="close" size={14} />
            </button>
          )}
        </span>
      </div>
      <div className="task-panel-list" ref={list}>
        {tasks.length === 0 ? (
          <div className="task-panel-empty">
            <p className="task-panel-empty-title">{t('taskPanel.emptyTitle')}</p>
            <p className="task-panel-empty-hint">
              {t('taskPanel.emptyHintP1')} <span className="task-panel-accent">{t('taskPanel.emptyHintAction')}</span> {t('taskPanel.emptyHintP2')}{' '}
              <kbd>{t('taskPanel.emptyHintKeys')}</kbd>.
            </p>
          </div>
        ) : answer && shown.length === 0 ? (
          <div className="task-panel-empty">
            <p className="task-panel-empty-hint">{t('taskPanel.emptyFiltered')}</p>
          </div>
        ) : (
          shown.map(({ task, due }) => (
            <TaskRow
              key={task.id}
              task={task}
              projectId={projectId}
              active={task.id === activeId}
              section={sections[task.id]}
              due={due}
              draggable={manual}
              dragging={drag.state?.draggedId === task.id}
              dropEdge={drag.state?.overId === task.id ? drag.state.edge : null}
              onToggle={() => client.request('toggleTask', { projectId, taskId: task.id }).catch(fail('toggleTask'))}
              onReveal={() => reveal(task)}
              onSaveText={(text) => saveText(task, text)}
              onOpenPicker={(kind, element) => setOverlay((open) => (open?.kind === kind && open.taskId === task.id ? null : { kind, taskId: task.id, element }))}
              onOpenSettings={(element) => setOverlay({ kind: 'settings', taskId: task.id, anchor: rectOf(element), element })}
              onDelete={() => setPendingDelete(task)}
              onContextMenu={(event) => onContextMenu(task, event)}
              onDragStart={(event: ReactPointerEvent) => drag.start(event, task.id)}
            />
          ))
        )}
      </div>
      {drag.ghost}
      {overlay?.kind === 'filter' && (
        <FilterPopover anchor={rectOf(overlay.element)} opener={overlay.element} filters={filters} onChange={setFilters} onClose={closeOverlay} />
      )}
      {overlayTask && (overlay?.kind === 'status' || overlay?.kind === 'priority' || overlay?.kind === 'due') && (
        <TaskFieldPicker
          field={overlay.kind}
          element={overlay.element}
          projectId={projectId}
          task={overlayTask}
          onPatch={(patch) => update(overlayTask.id, patch)}
          onClose={closeOverlay}
        />
      )}
      {overlayTask && overlay?.kind === 'settings' && (
        <TaskPropertiesPanel task={overlayTask} projectId={projectId} anchor={overlay.anchor} opener={overlay.element} onClose={closeOverlay} />
      )}
      {overlayTask && overlay?.kind === 'menu' && (
        <TaskRowMenu
          anchor={overlay.anchor}
          project={project}
          onMove={(targetId) => moveTo(overlayTask, targetId)}
          onConvert={() => convert(overlayTask)}
          onProperties={() => {
            const element = list.current?.querySelector<HTMLElement>(`[data-task-row="${CSS.escape(overlayTask.id)}"]`) ?? null;
            setOverlay({ kind: 'settings', taskId: overlayTask.id, anchor: element ? rectOf(element) : overlay.anchor, element });
          }}
          onClose={closeOverlay}
        />
      )}
      {pendingDelete && (
        <ConfirmModal
          title={t('taskPanel.deleteTitle')}
          message={(() => {
            const quoted = quotedTaskText(pendingDelete.text);
            return quoted === null ? t('taskPanel.deleteMsgGeneric') : t('taskPanel.deleteMsg', { text: quoted });
          })()}
          onConfirm={() => confirmDelete(pendingDelete)}
          onCancel={() => setPendingDelete(null)}
        />
      )}
    </div>
  );
}
