// Breaking one task into subtasks typed by hand: rows of text, priority and an
// optional due day. Confirming writes a heading and a checklist after the
// task in its document (the engine's `decomposeTask`).
import { useRef, useState } from 'react';
import { useEngine } from '../../engine/hooks';
import type { TaskPriority } from '../../engine/protocol';
import { useT } from '../../i18n';
import { Modal } from '../../common/dialogs/Modal';
import { Icon } from '../../common/Icon';
import { reportFailure } from '../../common/reportFailure';
import type { SubtaskItem, ViewRow } from '../viewOps';

interface DraftRow {
  id: number;
  text: string;
  priority: TaskPriority;
  due: string;
}

const kPriorities: readonly TaskPriority[] = ['low', 'medium', 'high'];

/** The typed day when its three parts are numbers above 0, else null. */
export function typedDay(due: string): string | null {
  const parts = due.split('-');
  if (parts.length !== 3 || parts.some((part) => !/^\d+$/.test(part) || Number(part) === 0)) return null;
  return due;
}

export function DecomposeDialog({ row, onClose }: { row: ViewRow; onClose: () => void }) {
  const client = useEngine();
  const { t } = useT();
  const nextId = useRef(3);
  const empty = (id: number): DraftRow => ({ id, text: '', priority: 'medium', due: '' });
  const [rows, setRows] = useState<DraftRow[]>(() => [empty(0), empty(1), empty(2)]);
  const filled = rows.filter((draft) => draft.text.trim() !== '');
  const change = (id: number, patch: Partial<DraftRow>) => setRows((current) => current.map((draft) => (draft.id === id ? { ...draft, ...patch } : draft)));

  const confirm = async () => {
    if (filled.length === 0) return;
    const items: SubtaskItem[] = await Promise.all(
      filled.map(async (draft) => {
        const day = typedDay(draft.due);
        return { text: draft.text.trim(), priority: draft.priority, dueDate: day ? await client.request('calendar.endOfDay', { date: day }) : null };
      }),
    );
    await client.request('decomposeTask', { projectId: row.projectId, parentTaskId: row.id, items });
    await client.request('showToast', { message: t('decompose.created', { count: items.length }), tone: 'info' });
    onClose();
  };

  return (
    <Modal onClose={onClose} label={t('decompose.modalTitle')} className="decompose-dialog">
      <h2>{t('decompose.modalTitle')}</h2>
      <div className="decompose-goal">
        {t('decompose.goalLabel')} · {row.projectName}
      </div>
      <div className="decompose-parent">{row.text}</div>
      <div className="decompose-rows">
        {rows.map((draft) => (
          <div key={draft.id} className="decompose-row">
            <input type="text" value={draft.text} placeholder={t('decompose.subtaskPlaceholder')} onChange={(event) => change(draft.id, { text: event.target.value })} />
            <span className="decompose-priorities">
              {kPriorities.map((priority) => (
                <button
                  key={priority}
                  type="button"
                  title={t(`priority.${priority}`)}
                  aria-pressed={draft.priority === priority}
                  className={draft.priority === priority ? 'chosen' : undefined}
                  onClick={() => change(draft.id, { priority })}
                >
                  {t(`priority.${priority}`).charAt(0)}
                </button>
              ))}
            </span>
            <input type="date" title={t('decompose.noDue')} value={draft.due} onChange={(event) => change(draft.id, { due: event.target.value })} />
            <button
              type="button"
              className="decompose-remove"
              title={t('decompose.removeRow')}
              aria-label={t('decompose.removeRow')}
              disabled={rows.length === 1}
              onClick={() => setRows((current) => current.filter((other) => other.id !== draft.id))}
            >
              <Icon name="close" size={13} />
            </button>
          </div>
        ))}
      </div>
      <button type="button" className="btn decompose-add" onClick={() => setRows((current) => [...current, empty(nextId.current++)])}>
        <Icon name="plus" size={14} />
        {t('decompose.addRow')}
      </button>
      <div className="modal-actions">
        <button type="button" className="btn" disabled title={t('decompose.generateHint')}>
          {t('decompose.generate')}
        </button>
        <span className="decompose-spacer" />
        <button type="button" className="btn" onClick={onClose}>
          {t('common.cancel')}
        </button>
        <button type="button" className="btn btn-primary" disabled={filled.length === 0} onClick={() => void confirm().catch(reportFailure('decomposeTask'))}>
          {t('decompose.confirm')}
        </button>
      </div>
    </Modal>
  );
}
