import { useEngine, useToasts } from '../../engine/hooks';
import { useT } from '../../i18n';
import './Toasts.css';

/** The engine's toasts, stacked at the bottom centre. */
export function Toasts() {
  const toasts = useToasts();
  const client = useEngine();
  const { t } = useT();
  if (toasts.length === 0) return null;
  return (
    <div className="toasts" role="status" aria-live="polite">
      {toasts.map((toast) => (
        <div key={toast.id} className={`toast toast-${toast.tone}`}>
          <span className="toast-message">{toast.key ? t(toast.key) : toast.message}</span>
          <button type="button" className="toast-dismiss" aria-label={t('common.dismiss')} title={t('common.dismiss')} onClick={() => client.dismissToast(toast.id)}>
            ×
          </button>
        </div>
      ))}
    </div>
  );
}
