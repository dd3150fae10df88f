// The main area: which view is shown.
import { lazy } from 'react';
import { useWorkspace } from '../engine/hooks';
import { TextEditor } from '../editor/TextEditor';
import { useT } from '../i18n';
import { AllTasksView } from '../views/allTasks/AllTasksView';
import { DashboardView } from '../views/dashboard/DashboardView';
import { DecomposeView } from '../views/decompose/DecomposeView';
import { TrashView } from '../views/trash/TrashView';
import { DailyNoteBar } from './daily/DailyNoteBar';
import { useShellDialogs } from '../common/dialogs/shellDialogs';
import { Icon } from '../common/Icon';
import { useShownProjectId } from './navigation/shownProject';
import './MainArea.css';

// The board and its toolkit load only when a canvas project opens.
const CanvasView = lazy(() => import('../canvas/CanvasBoard').then((module) => ({ default: module.CanvasView })));

function EmptyState() {
  const { t } = useT();
  const dialogs = useShellDialogs();
  return (
    <div className="center-screen empty-state">
      <div className="empty-icon">
        <Icon name="document" size={28} />
      </div>
      <h1>{t('emptyState.title')}</h1>
      <p>{t('emptyState.body')}</p>
      <button type="button" className="btn btn-primary" onClick={() => dialogs.newProject()}>
        <Icon name="plus" size={15} />
        {t('emptyState.cta')}
      </button>
    </div>
  );
}

function ProjectView({ projectId }: { projectId: string | null }) {
  const project = useWorkspace((state) => state.projects.find((candidate) => candidate.id === projectId));
  if (!project) return null;
  if (project.kind === 'canvas') return <CanvasView key={project.id} projectId={project.id} />;
  return (
    <div className="view-page">
      {project.dateKey && <DailyNoteBar date={project.dateKey} />}
      <TextEditor key={project.id} projectId={project.id} />
    </div>
  );
}

export function MainArea() {
  const view = useWorkspace((state) => state.settings.activeView);
  const shownProjectId = useShownProjectId();
  const hasProjects = useWorkspace((state) => state.projects.length > 0);
  switch (view) {
    case 'dashboard':
      return <DashboardView />;
    case 'allTasks':
      return <AllTasksView />;
    case 'trash':
      return <TrashView />;
    case 'decompose':
      return <DecomposeView />;
    case 'project':
      return hasProjects ? <ProjectView projectId={shownProjectId} /> : <EmptyState />;
  }
}
