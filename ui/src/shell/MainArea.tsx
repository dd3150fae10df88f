// The main area: which view is shown. Views built elsewhere are announced by
// their title here until their own code lands.
import { useWorkspace } from '../engine/hooks';
import { TextEditor } from '../editor/TextEditor';
import { useT } from '../i18n';
import { DailyNoteBar } from './daily/DailyNoteBar';
import { useShellDialogs } from './dialogs/ShellDialogs';
import { Icon } from './Icon';
import { useShownProjectId } from './navigation/shownProject';
import './MainArea.css';

function ViewTitle({ title }: { title: string }) {
  return (
    <div className="view-page">
      <h1 className="view-title">{title}</h1>
    </div>
  );
}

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
  return (
    <div className="view-page">
      {project.dateKey && <DailyNoteBar date={project.dateKey} />}
      {project.kind === 'canvas' ? (
        <h1 className="view-title project-title">{project.name}</h1>
      ) : (
        <TextEditor key={project.id} projectId={project.id} />
      )}
    </div>
  );
}

export function MainArea() {
  const { t } = useT();
  const view = useWorkspace((state) => state.settings.activeView);
  const shownProjectId = useShownProjectId();
  const hasProjects = useWorkspace((state) => state.projects.length > 0);
  switch (view) {
    case 'dashboard':
      return <ViewTitle title={t('nav.dashboard')} />;
    case 'allTasks':
      return <ViewTitle title={t('nav.allTasks')} />;
    case 'trash':
      return <ViewTitle title={t('trash.title')} />;
    case 'decompose':
      return <ViewTitle title={t('decompose.title')} />;
    case 'project':
      return hasProjects ? <ProjectView projectId={shownProjectId} /> : <EmptyState />;
  }
}
