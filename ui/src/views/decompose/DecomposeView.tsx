// Overdue and soon-due tasks, each offered for decomposition.
import { useState } from 'react';
import { useEngineQuery } from '../../engine/hooks';
import { useT } from '../../i18n';
import { DueText, SectionLine, useRowContextMenu } from '../rows/parts';
import { RowActionsProvider } from '../rows/rowActions';
import type { ViewRow } from '../viewOps';
import { DecomposeDialog } from './DecomposeDialog';
import '../views.css';

function DecomposeRow({ row, onDecompose }: { row: ViewRow; onDecompose: () => void }) {
  const { t } = useT();
  const onContextMenu = useRowContextMenu(row);
  return (
    <div className="decompose-list-row" data-task-id={row.id} onContextMenu={onContextMenu}>
      <div className="decompose-list-text">
        <span className="view-row-text one-line">{row.text}</span>
        <SectionLine row={row} />
      </div>
      <span className="decompose-project">{row.projectName}</span>
      <DueText row={row} />
      <button type="button" className="btn" onClick={onDecompose}>
        {t('decompose.button')}
      </button>
    </div>
  );
}

function Section({ title, rows, onDecompose }: { title: string; rows: ViewRow[]; onDecompose: (row: ViewRow) => void }) {
  if (rows.length === 0) return null;
  return (
    <section className="decompose-section">
      <h2 className="decompose-section-title">{`${title.toUpperCase()} · ${rows.length}`}</h2>
      {rows.map((row) => (
        <DecomposeRow key={`${row.projectId}/${row.id}`} row={row} onDecompose={() => onDecompose(row)} />
      ))}
    </section>
  );
}

export function DecomposeView() {
  const { t } = useT();
  const { data } = useEngineQuery('query.decompose', {});
  const [chosen, setChosen] = useState<ViewRow | null>(null);
  return (
    <RowActionsProvider>
      <div className="view-page decompose-view">
        <h1 className="view-title">{t('decompose.title')}</h1>
        <p className="view-muted">{t('decompose.subtitle')}</p>
        {data && data.overdue.length === 0 && data.soon.length === 0 && <div className="view-empty">{t('decompose.empty')}</div>}
        {data && (
          <>
            <Section title={t('decompose.overdueSection')} rows={data.overdue} onDecompose={setChosen} />
            <Section title={t('decompose.soonSection')} rows={data.soon} onDecompose={setChosen} />
          </>
        )}
        {chosen && <DecomposeDialog row={chosen} onClose={() => setChosen(null)} />}
      </div>
    </RowActionsProvider>
  );
}
