// The window's columns: sidebar, main area and, for a text project, the task
// panel; on narrow windows the side columns become drawers.
import { Suspense, useEffect, useRef } from 'react';
import { useActiveTask } from '../editor/activeTask';
import { useWorkspace } from '../engine/hooks';
import { useT } from '../i18n';
import { applyColorVariables } from './frame/colorVariables';
import { useTaskColors } from '../common/taskColors';
import { usePanelWidth, useNarrowWindow } from '../common/layoutHooks';
import { Toasts } from './frame/Toasts';
import { useDrawer } from './frame/useDrawer';
import { ViewErrorBoundary } from './frame/ViewErrorBoundary';
import { Icon } from '../common/Icon';
import { MainArea } from './MainArea';
import { useShownProjectId } from './navigation/shownProject';
import { useHashRoute } from './navigation/useHashRoute';
import { useTourStart } from './onboarding/TourProvider';
import { Sidebar } from './sidebar/Sidebar';
import { taskProgress } from './sidebar/ProgressRing';
import { TaskPanel } from '../tasks/panel/TaskPanel';
import './Frame.css';

function useColorVariables(): void {
  const table = useTaskColors();
  const projectId = useWorkspace((state) => (state.settings.activeView === 'project' ? state.settings.activeProjectId : null));
  useEffect(() => {
    if (table) applyColorVariables(document.documentElement.style, table, projectId);
  }, [table, projectId]);
}

/** On narrow windows a task picked in the editor (a click on its span) opens the task drawer. */
function useDrawerOnTaskPick(projectId: string | null, narrow: boolean, open: () => void): void {
  const taskId = useActiveTask(projectId ?? '');
  const seen = useRef({ projectId, taskId });
  useEffect(() => {
    const picked = seen.current.projectId === projectId && seen.current.taskId !== taskId && taskId !== null;
    seen.current = { projectId, taskId };
    if (picked && narrow) open();
  }, [projectId, taskId, narrow, open]);
}

export function Frame() {
  useHashRoute();
  useColorVariables();
  const { t } = useT();
  const narrow = useNarrowWindow();
  const sidebar = usePanelWidth(261, 160, 420);
  const taskPanel = usePanelWidth(380, 200, 500, true);
  const navDrawer = useDrawer();
  const taskDrawer = useDrawer();
  const { setOpen: setDrawerOpen, open: drawerOpen } = navDrawer;
  const { setOpen: setTaskDrawerOpen, open: taskDrawerOpen } = taskDrawer;
  const view = useWorkspace((state) => state.settings.activeView);
  const activeProjectId = useShownProjectId();
  const collapsed = useWorkspace((state) => state.settings.taskPanelCollapsed);
  const project = useWorkspace((state) => (view === 'project' ? state.projects.find((p) => p.id === activeProjectId) : undefined));

  useEffect(() => {
    setDrawerOpen(false);
    setTaskDrawerOpen(false);
  }, [view, activeProjectId, setDrawerOpen, setTaskDrawerOpen]);
  // A tour points at the page itself: the drawers close as it starts.
  useTourStart(() => {
    setDrawerOpen(false);
    setTaskDrawerOpen(false);
  });

  const textProject = project && project.kind !== 'canvas' ? project : undefined;
  useDrawerOnTaskPick(textProject?.id ?? null, narrow, () => setTaskDrawerOpen(true));
  const progress = taskProgress(textProject?.tasks ?? []);
  const taskPanelBody = (inDrawer: boolean) =>
    textProject && <TaskPanel key={textProject.id} project={textProject} onClose={inDrawer ? () => setTaskDrawerOpen(false) : undefined} />;

  return (
    <div className={`app-frame${narrow ? ' narrow' : ''}`}>
      {narrow ? (
        <>
          <button
            ref={navDrawer.button}
            type="button"
            className="menu-button"
            aria-expanded={drawerOpen}
            aria-label={t('common.openMenu')} title={t('common.openMenu')} onClick={() => setDrawerOpen(true)}>
            <Icon name="menu" size={20} />
          </button>
          <div className={`drawer-backdrop${drawerOpen ? ' open' : ''}`} onClick={() => setDrawerOpen(false)} />
          <aside ref={navDrawer.panel} tabIndex={-1} className={`sidebar drawer${drawerOpen ? ' open' : ''}`} aria-hidden={!drawerOpen} inert={!drawerOpen}>
            <Sidebar />
          </aside>
        </>
      ) : (
        <aside className="sidebar" style={{ width: sidebar.width }}>
          <Sidebar />
          <div className="resize-handle right" onPointerDown={sidebar.startResize} role="separator" aria-orientation="vertical" />
        </aside>
      )}
      <main className="main-area">
        <ViewErrorBoundary resetKeys={[view, activeProjectId]}>
          <Suspense fallback={<div className="center-screen">{t('common.loading')}</div>}>
            <MainArea />
          </Suspense>
        </ViewErrorBoundary>
      </main>
      {textProject && !narrow && !collapsed && (
        <aside className="task-panel" style={{ width: taskPanel.width }}>
          <div className="resize-handle left" onPointerDown={taskPanel.startResize} role="separator" aria-orientation="vertical" />
          {taskPanelBody(false)}
        </aside>
      )}
      {textProject && narrow && progress.total > 0 && (
        <>
          <button ref={taskDrawer.button} type="button" className="tasks-fab" aria-expanded={taskDrawerOpen} onClick={() => setTaskDrawerOpen(true)}>
            {t('tasks.mobileButton', { done: progress.done, total: progress.total })}
          </button>
          <div className={`drawer-backdrop${taskDrawerOpen ? ' open' : ''}`} onClick={() => setTaskDrawerOpen(false)} />
          <aside ref={taskDrawer.panel} tabIndex={-1} className={`task-drawer${taskDrawerOpen ? ' open' : ''}`} aria-hidden={!taskDrawerOpen} inert={!taskDrawerOpen}>
            {taskPanelBody(true)}
          </aside>
        </>
      )}
      <Toasts />
    </div>
  );
}
