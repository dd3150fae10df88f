// The editor's switch for the task panel beside it: hides or shows the panel
// through the device's setting. Narrow windows have the task drawer instead.
import { useEngine, useWorkspace } from '../../engine/hooks';
import { useT } from '../../i18n';
import { Icon } from '../../common/Icon';
import { useNarrowWindow } from '../../common/layoutHooks';
import { reportFailure } from '../../common/reportFailure';

export function TaskPanelToggle() {
  const client = useEngine();
  const { t } = useT();
  const narrow = useNarrowWindow();
  const collapsed = useWorkspace((state) => state.settings.taskPanelCollapsed);
  if (narrow) return null;
  const label = collapsed ? t('taskPanel.show') : t('taskPanel.hide');
  return (
    <button
      type="button"
      className="project-actions-button"
      aria-label={label}
      title={label}
      aria-pressed={!collapsed}
      onClick={() => client.request('setTaskPanelCollapsed', { collapsed: !collapsed }).catch(reportFailure('setTaskPanelCollapsed'))}
    >
      <Icon name="sidePanel" size={16} />
    </button>
  );
}
