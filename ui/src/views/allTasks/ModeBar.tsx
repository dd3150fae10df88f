// The seven mode buttons; the chosen mode is stored with the workspace.
import { useT } from '../../i18n';
import { Icon, type IconName } from '../../common/Icon';
import type { ViewMode } from '../viewOps';

const kButtons: readonly { mode: ViewMode; icon: IconName }[] = [
  { mode: 'default', icon: 'list' },
  { mode: 'kanban', icon: 'dashboard' },
  { mode: 'timeline', icon: 'calendar' },
  { mode: 'dueBuckets', icon: 'textLines' },
  { mode: 'focus', icon: 'taskBox' },
  { mode: 'table', icon: 'menu' },
  { mode: 'cards', icon: 'canvas' },
];

const kModes: readonly ViewMode[] = ['default', 'compact', 'kanban', 'timeline', 'dueBuckets', 'focus', 'table', 'cards'];

/** The stored mode; a missing or unknown value draws the default list. */
export function readViewMode(stored: unknown): ViewMode {
  return kModes.includes(stored as ViewMode) ? (stored as ViewMode) : 'default';
}

export function ModeBar({ mode, onChoose }: { mode: unknown; onChoose: (mode: ViewMode) => void }) {
  const { t } = useT();
  const current = mode === undefined ? 'default' : mode;
  return (
    <div className="view-mode-bar" role="toolbar">
      {kButtons.map((button) => (
        <button
          key={button.mode}
          type="button"
          className={`view-mode-button${current === button.mode ? ' active' : ''}`}
          title={t(`viewModes.${button.mode}`)}
          aria-label={t(`viewModes.${button.mode}`)}
          aria-pressed={current === button.mode}
          onClick={() => onChoose(button.mode)}
        >
          <Icon name={button.icon} size={15} />
        </button>
      ))}
    </div>
  );
}
