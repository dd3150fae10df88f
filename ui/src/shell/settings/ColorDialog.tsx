// The colour dialog: the workspace's status, priority and overdue colours, or
// one project's own status colours. Every change is stored at once, and the
// page's colour variables follow from the workspace state.
import type { EngineClient } from '../../engine/client';
import { useEngine, useWorkspace } from '../../engine/hooks';
import { useT } from '../../i18n';
import { Modal } from '../../common/dialogs/Modal';
import { reportFailure } from '../../common/reportFailure';
import { useTaskColors } from '../../common/taskColors';
import { colorGroups, pickerStart, type ColorChange, type ColorRow, type ColorScope } from './colorRows';
import './ColorDialog.css';

function storeColor(client: EngineClient, change: ColorChange): void {
  const request =
    change.op === 'setColors'
      ? client.request('setColors', change.args)
      : client.request('setProjectStatusColors', change.args);
  request.catch(reportFailure(change.op));
}

function ColorRowView({ row, onChange }: { row: ColorRow; onChange: (change: ColorChange) => void }) {
  const { t } = useT();
  const label = t(row.labelKey);
  return (
    <div className="color-row" data-color-row={row.key}>
      <span className="color-row-label">{label}</span>
      <label className="color-swatch" style={{ background: row.effective }} data-testid={`color-swatch-${row.key}`}>
        <input
          type="color"
          aria-label={label}
          value={pickerStart(row.effective)}
          onChange={(event) => onChange(row.change(event.target.value))}
        />
      </label>
      <span className={`color-row-value${row.value ? '' : ' unset'}`}>{row.value ? row.value.toUpperCase() : t('colors.default')}</span>
      <button
        type="button"
        className="icon-button color-reset"
        title={t('colors.reset')}
        aria-label={`${t('colors.reset')}: ${label}`}
        disabled={!row.value}
        onClick={() => onChange(row.change(null))}
      >
        <svg width={14} height={14} viewBox="0 0 24 24" fill="none" stroke="currentColor" strokeWidth={2} strokeLinecap="round" strokeLinejoin="round" aria-hidden="true">
          <path d="M3 12a9 9 0 1 0 3-6.7" />
          <path d="M3 4v5h5" />
        </svg>
      </button>
    </div>
  );
}

export function ColorDialog({ scope, onClose }: { scope: ColorScope; onClose: () => void }) {
  const { t } = useT();
  const client = useEngine();
  const colors = useWorkspace((state) => state.settings.colors);
  const projectColors = useWorkspace((state) =>
    scope.kind === 'project' ? state.projects.find((project) => project.id === scope.projectId)?.statusColors ?? null : null,
  );
  const table = useTaskColors();
  const title = scope.kind === 'project' ? t('colors.projectTitle') : t('colors.title');
  const onChange = (change: ColorChange) => storeColor(client, change);

  return (
    <Modal onClose={onClose} label={title} className="color-dialog">
      <div className="settings-header color-dialog-header">
        <h2>{title}</h2>
        <button type="button" className="icon-button" aria-label={t('common.close')} title={t('common.close')} onClick={onClose}>
          ×
        </button>
      </div>
      {scope.kind === 'project' && <p className="settings-hint color-dialog-note">{t('colors.overridesGlobal')}</p>}
      {table && colorGroups(scope, colors, projectColors, table).map((group) => (
        <section key={group.titleKey} className="color-group" aria-label={t(group.titleKey)}>
          <h3>{t(group.titleKey)}</h3>
          {group.rows.map((row) => (
            <ColorRowView key={row.key} row={row} onChange={onChange} />
          ))}
        </section>
      ))}
    </Modal>
  );
}
