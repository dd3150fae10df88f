// The panel that adds a task or project card: the workspace's projects or
// tasks while the field is empty, the engine's search of that kind otherwise.
import { useEffect, useMemo, useRef, useState } from 'react';
import { useEngineQuery, useWorkspace } from '../engine/hooks';
import type { Project } from '../engine/protocol';
import { useT } from '../i18n';
import { Icon } from '../common/Icon';
import type { DragRef } from './drops';
import { useClickOutside } from './useClickOutside';

interface PickerItem {
  key: string;
  label: string;
  subtitle?: string;
  ref: DragRef;
}

const kListLimit = 50;

/** A task's icon in the picker. */
function DotInCircle() {
  return (
    <svg width={14} height={14} viewBox="0 0 24 24" fill="none" stroke="currentColor" strokeWidth={1.8} aria-hidden="true">
      <circle cx={12} cy={12} r={9} />
      <circle cx={12} cy={12} r={3} fill="currentColor" />
    </svg>
  );
}

function listed(projects: readonly Project[], kind: 'task' | 'project'): PickerItem[] {
  const items: PickerItem[] = [];
  for (const project of projects) {
    if (kind === 'project') items.push({ key: project.id, label: project.name, ref: { kind: 'project', id: project.id } });
    else
      for (const task of project.tasks)
        if (task.text.trim() !== '') items.push({ key: task.id, label: task.text, subtitle: project.name, ref: { kind: 'task', id: task.id, projectId: project.id } });
    if (items.length >= kListLimit) break;
  }
  return items.slice(0, kListLimit);
}

export function CardPicker({ kind, onPick, onClose, opener }: { kind: 'task' | 'project'; onPick: (ref: DragRef) => void; onClose: () => void; opener: React.RefObject<HTMLElement | null> }) {
  const { t } = useT();
  const [query, setQuery] = useState('');
  const panel = useRef<HTMLDivElement | null>(null);
  useClickOutside(panel, onClose, opener);
  const projects = useWorkspace((state) => state.projects);
  const search = useEngineQuery('query.search', query.trim() === '' ? null : { query, kinds: [kind], limit: kListLimit });
  const items = useMemo<PickerItem[]>(() => {
    if (query.trim() === '') return listed(projects, kind);
    const group = search.data?.find((candidate) => candidate.kind === kind);
    return (group?.hits ?? []).flatMap((hit): PickerItem[] => {
      if (kind === 'project' && hit.projectId) return [{ key: hit.key, label: hit.label, ref: { kind: 'project', id: hit.projectId } }];
      if (kind === 'task' && hit.projectId && hit.taskId)
        return [{ key: hit.key, label: hit.label, ...(hit.subtitle ? { subtitle: hit.subtitle } : {}), ref: { kind: 'task', id: hit.taskId, projectId: hit.projectId } }];
      return [];
    });
  }, [kind, projects, query, search.data]);
  const field = useRef<HTMLInputElement | null>(null);
  useEffect(() => field.current?.focus(), []);
  const pick = (item: PickerItem | undefined) => {
    if (!item) return;
    onPick(item.ref);
    onClose();
  };
  return (
    <div ref={panel} className="canvas-panel canvas-picker" data-picker={kind}>
      <input
        ref={field}
        className="canvas-picker-field"
        placeholder={t('canvas.searchPlaceholder')}
        value={query}
        onChange={(event) => setQuery(event.target.value)}
        onKeyDown={(event) => {
          if (event.key === 'Enter') {
            event.preventDefault();
            pick(items[0]);
          } else if (event.key === 'Escape') {
            event.preventDefault();
            onClose();
          }
        }}
      />
      <div className="canvas-picker-list" role="listbox">
        {items.length === 0 && <div className="canvas-picker-empty">{t('canvas.noResults')}</div>}
        {items.map((item) => (
          <button key={item.key} type="button" role="option" aria-selected={false} className="canvas-picker-item" onClick={() => pick(item)}>
            {kind === 'project' ? <Icon name="folderOpen" size={14} /> : <DotInCircle />}
            <span className="canvas-picker-label">
              {item.label === '' ? t('canvas.removed') : item.label}
              {item.subtitle && <span className="canvas-picker-subtitle"> · {item.subtitle}</span>}
            </span>
          </button>
        ))}
      </div>
    </div>
  );
}
