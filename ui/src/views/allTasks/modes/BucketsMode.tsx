// Rows grouped by due bucket, each a collapsible section.
import { useState } from 'react';
import { useT } from '../../../i18n';
import { Icon } from '../../../common/Icon';
import { CheckButton, DueBadge, PriorityBadge, ProjectBadge, useRowContextMenu } from '../../rows/parts';
import type { AllTasksResult, ViewRow } from '../../viewOps';

function BucketRow({ row }: { row: ViewRow }) {
  const onContextMenu = useRowContextMenu(row);
  return (
    <div className={`view-bucket-row${row.status === 'done' ? ' done' : ''}`} data-task-id={row.id} onContextMenu={onContextMenu}>
      <CheckButton row={row} />
      <span className="view-row-text one-line">{row.text}</span>
      <PriorityBadge row={row} />
      {row.due && <DueBadge row={row} icon={false} />}
      <ProjectBadge row={row} maxWidth={100} />
    </div>
  );
}

export function BucketsMode({ result }: { result: AllTasksResult }) {
  const { t } = useT();
  const [closed, setClosed] = useState<string[]>([]);
  const buckets = result.buckets ?? [];
  if (buckets.length === 0) return <div className="view-empty">{t('views.empty')}</div>;
  return (
    <div className="view-buckets">
      {buckets.map((bucket) => {
        const open = !closed.includes(bucket.key);
        return (
          <section key={bucket.key} className="view-bucket" data-bucket={bucket.key}>
            <button
              type="button"
              className="view-bucket-head"
              aria-expanded={open}
              onClick={() => setClosed((current) => (open ? [...current, bucket.key] : current.filter((key) => key !== bucket.key)))}
            >
              <Icon name={open ? 'chevronDown' : 'chevronRight'} size={14} />
              <span className="view-bucket-title" style={{ color: bucket.color }}>
                {bucket.title.toUpperCase()}
              </span>
              <span className="view-bucket-count">{bucket.count}</span>
            </button>
            {open && bucket.rows.map((row) => <BucketRow key={`${row.projectId}/${row.id}`} row={row} />)}
          </section>
        );
      })}
    </div>
  );
}
