// The sidebar: main navigation, the create row, the tree, Trash and Settings.
import { useEngine, useEngineQuery, useWorkspace } from '../../engine/hooks';
import type { MainView } from '../../engine/protocol';
import { useT } from '../../i18n';
import { Icon, type IconName } from '../../common/Icon';
import { useShellDialogs } from '../../common/dialogs/shellDialogs';
import { ALL_TASKS_LINK, DASHBOARD_LINK, DECOMPOSE_LINK, TRASH_LINK, dailyLink, navigateTo } from '../../common/routes';
import { reportFailure } from '../../common/reportFailure';
import { useCommandPalette } from '../../search/CommandPalette';
import { SidebarTree } from './SidebarTree';
import './Sidebar.css';

interface NavButtonProps {
  icon: IconName;
  label: string;
  active: boolean;
  onClick: () => void;
  suffix?: string;
  /** What the guided tour calls this button (`data-tour`). */
  tour?: string;
}

function NavButton({ icon, label, active, onClick, suffix, tour }: NavButtonProps) {
  return (
    <button type="button" className={`nav-button${active ? ' active' : ''}`} aria-current={active ? 'page' : undefined} data-tour={tour} onClick={onClick}>
      <Icon name={icon} size={16} />
      <span className="nav-label">{label}</span>
      {suffix && <span className="nav-suffix">{suffix}</span>}
    </button>
  );
}

export function Sidebar() {
  const { t } = useT();
  const client = useEngine();
  const dialogs = useShellDialogs();
  const palette = useCommandPalette();
  const view = useWorkspace((state) => state.settings.activeView);
  const trashCount = useWorkspace((state) => state.trashedProjects.length + state.trashedFolders.length);
  const decompose = useEngineQuery('query.decomposeCount', {});
  const decomposeCount = decompose.data ?? 0;
  const current = (candidate: MainView) => view === candidate;

  const openToday = () => {
    client
      .request('query.today', {})
      .then((today) => navigateTo(dailyLink(today)))
      .catch(reportFailure('query.today'));
  };

  return (
    <nav className="sidebar-content" aria-label="Veltra">
      <div className="sidebar-brand">
        <span className="brand-mark" aria-hidden="true">
          V
        </span>
        <span className="brand-name">Veltra</span>
      </div>
      <div className="sidebar-nav">
        <NavButton icon="dashboard" tour="dashboard" label={t('nav.dashboard')} active={current('dashboard')} onClick={() => navigateTo(DASHBOARD_LINK)} />
        <NavButton icon="list" tour="all-tasks" label={t('nav.allTasks')} active={current('allTasks')} onClick={() => navigateTo(ALL_TASKS_LINK)} />
        <NavButton icon="calendar" tour="daily-notes" label={t('daily.navLabel')} active={false} onClick={openToday} />
        <NavButton
          icon="split"
          tour="decomposition"
          label={t('nav.decompose')}
          active={current('decompose')}
          suffix={decomposeCount > 0 ? `(${decomposeCount})` : undefined}
          onClick={() => navigateTo(DECOMPOSE_LINK)}
        />
      </div>
      <div className="sidebar-create">
        <button type="button" className="dashed-button grow" data-tour="new-project" onClick={() => dialogs.newProject()}>
          <Icon name="plus" size={15} />
          {t('nav.newProject')}
        </button>
        <button type="button" className="dashed-button" title={t('nav.newFolder')} aria-label={t('nav.newFolder')} onClick={() => dialogs.newFolder()}>
          <Icon name="folderPlus" size={16} />
        </button>
        <button type="button" className="dashed-button" data-tour="search" title={t('nav.search')} aria-label={t('nav.search')} onClick={() => palette.open()}>
          <Icon name="search" size={16} />
        </button>
      </div>
      <div className="sidebar-scroll">
        <SidebarTree />
      </div>
      <div className="sidebar-foot">
        <NavButton
          icon="trash"
          label={t('nav.trash')}
          active={current('trash')}
          suffix={trashCount > 0 ? String(trashCount) : undefined}
          onClick={() => navigateTo(TRASH_LINK)}
        />
        <NavButton icon="settings" label={t('nav.settings')} active={false} onClick={() => dialogs.settings()} />
      </div>
    </nav>
  );
}
