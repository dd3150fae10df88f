// The landing page: greeting and overall progress, four key figures, the
// nearest deadlines, a card per project and three quick actions. The engine
// counts against the moment the page was opened.
import { useEffect, useState, type KeyboardEvent } from 'react';
import { useEngine, useEngineQuery } from '../../engine/hooks';
import { useT } from '../../i18n';
import { useShellDialogs } from '../../common/dialogs/shellDialogs';
import { Icon, type IconName } from '../../common/Icon';
import { ALL_TASKS_LINK, navigateTo, projectLink, taskLink } from '../../common/routes';
import { reportFailure } from '../../common/reportFailure';
import '../viewOps';
import '../views.css';

/** The ring of a project card: a track and an arc of done / total from the top. */
function Ring({ done, total, color }: { done: number; total: number; color: string }) {
  const size = 48;
  const stroke = 4;
  const radius = (size - stroke) / 2;
  const circumference = 2 * Math.PI * radius;
  const ratio = total > 0 ? done / total : 0;
  return (
    <svg width={size} height={size} viewBox={`0 0 ${size} ${size}`} aria-hidden="true" className="dash-ring">
      <circle cx={size / 2} cy={size / 2} r={radius} fill="none" stroke="var(--ring-track, var(--border-strong))" strokeWidth={stroke} />
      {total > 0 && (
        <circle
          cx={size / 2}
          cy={size / 2}
          r={radius}
          fill="none"
          stroke={color}
          strokeWidth={stroke}
          strokeLinecap="round"
          strokeDasharray={`${ratio * circumference} ${circumference}`}
          transform={`rotate(-90 ${size / 2} ${size / 2})`}
        />
      )}
    </svg>
  );
}

const onEnter = (action: () => void) => (event: KeyboardEvent) => {
  if (event.key === 'Enter') action();
};

export function DashboardView() {
  const client = useEngine();
  const { t } = useT();
  const dialogs = useShellDialogs();
  // The engine picks the moment the page opened; later queries count against it.
  const [openedAt, setOpenedAt] = useState<number | undefined>(undefined);
  const { data } = useEngineQuery('query.dashboard', openedAt === undefined ? {} : { openedAt });
  useEffect(() => {
    if (data && openedAt === undefined) setOpenedAt(data.openedAt);
  }, [data, openedAt]);
  if (!data) return <div className="view-page dashboard-view" />;
  const tiles: { value: number; label: string; icon: IconName; tint: string; color: string }[] = [
    { value: data.active, label: t('dashboard.activeTasks'), icon: 'list', tint: 'rgba(59,130,246,0.12)', color: '#3b82f6' },
    { value: data.doneTile.value, label: data.doneTile.label, icon: 'check', tint: 'rgba(34,197,94,0.12)', color: '#22c55e' },
    { value: data.overdue, label: t('dashboard.overdue'), icon: 'calendar', tint: 'rgba(239,68,68,0.12)', color: '#ef4444' },
    { value: data.dueThisWeek, label: t('dashboard.dueThisWeek'), icon: 'calendar', tint: 'rgba(245,158,11,0.12)', color: '#f59e0b' },
  ];
  const openTask = (projectId: string, taskId: string) => {
    client.request('setActiveProject', { projectId }).catch(reportFailure('setActiveProject'));
    navigateTo(taskLink(projectId, taskId));
  };
  return (
    <div className="view-page dashboard-view">
      <section className="dash-overview" aria-label={t('dashboard.overviewAria')}>
        <div>
          <h1 className="dash-greeting">{data.greeting}</h1>
          <div className="view-muted">{data.dateLine}</div>
        </div>
        <div className="dash-progress">
          <div className="dash-progress-line">
            <span>{data.progressText}</span>
            <strong>{data.percent}%</strong>
          </div>
          <div className="view-progress-bar">
            <div style={{ width: `${data.percent}%` }} />
          </div>
        </div>
      </section>

      <section className="dash-metrics" aria-label={t('dashboard.keyMetricsAria')}>
        {tiles.map((tile) => (
          <div key={tile.label} className="dash-tile">
            <span className="dash-tile-icon" style={{ background: tile.tint, color: tile.color }}>
              <Icon name={tile.icon} size={18} />
            </span>
            <span className="dash-tile-value">{tile.value}</span>
            <span className="dash-tile-label">{tile.label}</span>
          </div>
        ))}
      </section>

      <section className="dash-section" aria-label={t('dashboard.upcomingAria')}>
        <div className="dash-section-head">
          <h2>{t('dashboard.upcoming')}</h2>
          <a href={ALL_TASKS_LINK} aria-label={t('dashboard.viewAllAria')} className="view-link">
            {t('dashboard.viewAll')}
          </a>
        </div>
        {data.deadlines.length === 0 ? (
          <div className="dash-none">
            <Icon name="calendar" size={18} />
            {t('dashboard.noUpcoming')}
          </div>
        ) : (
          data.deadlines.map((row) => (
            <div key={`${row.projectId}/${row.id}`} role="button" tabIndex={0} aria-label={row.label} className="dash-deadline" onClick={() => openTask(row.projectId, row.id)} onKeyDown={onEnter(() => openTask(row.projectId, row.id))}>
              <span className="view-dot" style={{ background: row.priority === 'high' ? '#ef4444' : row.priority === 'medium' ? '#f59e0b' : '#94a3b8' }} />
              <span className="dash-deadline-project" style={{ background: `${row.accent}18`, color: row.accent }}>
                {row.projectName}
              </span>
              <span className="view-row-text one-line">{row.text}</span>
              {row.due && (
                <span style={{ color: row.due.color, fontWeight: row.due.isUrgent ? 600 : undefined }} className="dash-deadline-due">
                  {row.due.text}
                </span>
              )}
            </div>
          ))
        )}
      </section>

      <section className="dash-section" aria-label={t('dashboard.projectsAria')}>
        <div className="dash-section-head">
          <h2>{t('dashboard.projects')}</h2>
          <span className="view-muted">{data.projectsTotal}</span>
        </div>
        {data.projects.length === 0 ? (
          <div className="dash-none">{t('dashboard.noProjects')}</div>
        ) : (
          <div className="dash-projects">
            {data.projects.map((card) => (
              <div key={card.id} role="button" tabIndex={0} aria-label={card.label} className="dash-project" style={{ borderLeftColor: card.color }} onClick={() => navigateTo(projectLink(card.id))} onKeyDown={onEnter(() => navigateTo(projectLink(card.id)))}>
                <Ring done={card.done} total={card.total} color={card.ringColor} />
                <div className="dash-project-text">
                  <span className="view-row-text one-line">{card.name}</span>
                  <span className="view-muted">{card.tasksText}</span>
                </div>
              </div>
            ))}
          </div>
        )}
      </section>

      <section className="dash-actions" aria-label={t('dashboard.quickActionsAria')}>
        <button type="button" className="btn" aria-label={t('dashboard.createProjectAria')} onClick={() => dialogs.newProject()}>
          <Icon name="plus" size={15} />
          {t('nav.newProject')}
        </button>
        <button type="button" className="btn" aria-label={t('dashboard.createFolderAria')} onClick={() => dialogs.newFolder()}>
          <Icon name="folderPlus" size={15} />
          {t('nav.newFolder')}
        </button>
        <button type="button" className="btn" aria-label={t('dashboard.goToAllTasksAria')} onClick={() => navigateTo(ALL_TASKS_LINK)}>
          <Icon name="list" size={15} />
          {t('dashboard.goToAllTasks')}
        </button>
      </section>
    </div>
  );
}
