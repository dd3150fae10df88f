// The command palette: Mod-K or the sidebar's search button opens it; it
// lists recent projects for an empty query and the engine's search groups
// otherwise, and opens the chosen hit.
import { createContext, useCallback, useContext, useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import type { EngineClient } from '../engine/client';
import { useEngine, useWorkspace, useWorkspaceVersion } from '../engine/hooks';
import { requestHeadingJump } from '../editor/pendingHeadingJump';
import { useT } from '../i18n';
import { Icon, type IconName } from '../common/Icon';
import { Modal } from '../common/dialogs/Modal';
import { navigateTo, projectLink, taskLink } from '../common/routes';
import { reportFailure } from '../common/reportFailure';
import { latestRequest, type LatestRequest } from './latestRequest';
import {
  actionFor,
  isPaletteShortcut,
  labelPieces,
  moveSelection,
  recentSection,
  rowCount,
  searchSections,
  type PaletteSection,
  type SearchHit,
  type SearchKind,
} from './paletteModel';
import './CommandPalette.css';

interface PaletteControl {
  open(): void;
}

const PaletteContext = createContext<PaletteControl | null>(null);

/** The line icon in front of each row, one per kind of hit. */
const kKindIcons: Record<SearchKind, IconName> = {
  project: 'document',
  heading: 'heading',
  task: 'taskBox',
  text: 'textLines',
  folder: 'folder',
};

export function useCommandPalette(): PaletteControl {
  const control = useContext(PaletteContext);
  if (!control) throw new Error('useCommandPalette outside CommandPaletteProvider');
  return control;
}

/** Holds the palette and its global shortcut; each opening starts a fresh palette. */
export function CommandPaletteProvider({ children }: { children: ReactNode }) {
  const [opening, setOpening] = useState(0);
  const open = useCallback(() => setOpening((count) => count + 1), []);
  const close = useCallback(() => setOpening(0), []);
  const control = useMemo(() => ({ open }), [open]);

  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (!isPaletteShortcut(event)) return;
      event.preventDefault();
      event.stopPropagation();
      open();
    };
    window.addEventListener('keydown', onKeyDown, true);
    return () => window.removeEventListener('keydown', onKeyDown, true);
  }, [open]);

  return (
    <PaletteContext.Provider value={control}>
      {children}
      {opening > 0 && <CommandPalette key={opening} onClose={close} />}
    </PaletteContext.Provider>
  );
}

function openHit(client: EngineClient, hit: SearchHit): void {
  const action = actionFor(hit, { projectLink, taskLink });
  switch (action.kind) {
    case 'heading':
      requestHeadingJump({ projectId: action.projectId, occurrence: action.occurrence });
      navigateTo(action.fragment);
      break;
    case 'navigate':
      navigateTo(action.fragment);
      break;
    case 'openFolder': {
      const folder = client.state.folders.find((candidate) => candidate.id === action.folderId);
      if (folder && !folder.isOpen) client.request('toggleFolder', { folderId: folder.id }).catch(reportFailure('toggleFolder'));
      break;
    }
    case 'none':
      break;
  }
}

/**
 * Search groups for the query, asked again whenever the workspace moves. One
 * request is in flight at a time and the newest query wins: answers to older
 * queries are dropped.
 */
function useSearchGroups(query: string): PaletteSection[] | null {
  const client = useEngine();
  const version = useWorkspaceVersion();
  const [answer, setAnswer] = useState<{ query: string; sections: PaletteSection[] } | null>(null);
  const requests = useRef<LatestRequest<string> | null>(null);
  const trimmed = query.trim();
  useEffect(() => {
    const latest = latestRequest(
      (asked: string) => client.request('query.search', { query: asked }),
      (asked, groups) => setAnswer({ query: asked, sections: searchSections(groups) }),
      reportFailure('query.search'),
    );
    requests.current = latest;
    return () => {
      latest.cancel();
      requests.current = null;
    };
  }, [client]);
  useEffect(() => {
    if (trimmed) requests.current?.ask(trimmed);
  }, [client, trimmed, version]);
  if (!trimmed) return null;
  // The previous query's rows stay until the new answer arrives.
  return answer?.sections ?? [];
}

function CommandPalette({ onClose }: { onClose: () => void }) {
  const { t } = useT();
  const client = useEngine();
  const projects = useWorkspace((state) => state.projects);
  const [query, setQuery] = useState('');
  const [selected, setSelected] = useState(0);
  const listRef = useRef<HTMLDivElement>(null);
  const searched = useSearchGroups(query);
  const sections = useMemo(() => searched ?? [recentSection(projects)], [searched, projects]);
  const count = rowCount(sections);
  const current = count === 0 ? -1 : Math.min(selected, count - 1);

  // Prepares the engine's entries while the first key is still being typed.
  useEffect(() => {
    client.request('query.search', { query: '' }).catch(reportFailure('query.search'));
  }, [client]);

  useEffect(() => {
    listRef.current?.querySelector('[aria-selected="true"]')?.scrollIntoView({ block: 'nearest' });
  }, [current, sections]);

  const rows = sections.flatMap((section) => section.rows);
  const choose = (hit: SearchHit | undefined) => {
    if (!hit) return;
    onClose();
    openHit(client, hit);
  };

  const onKeyDown = (event: React.KeyboardEvent) => {
    if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
      event.preventDefault();
      setSelected(moveSelection(current, event.key === 'ArrowDown' ? 1 : -1, count));
    } else if (event.key === 'Enter' && !event.nativeEvent.isComposing) {
      event.preventDefault();
      choose(rows[current]);
    }
  };

  let index = 0;
  return (
    <Modal onClose={onClose} label={t('nav.search')} className="palette-card">
      <div className="palette" onKeyDown={onKeyDown}>
        <div className="palette-input-row">
          <svg className="palette-input-icon" width={18} height={18} viewBox="0 0 24 24" fill="none" stroke="currentColor" strokeWidth={1.8} aria-hidden="true">
            <path d="M11 4a7 7 0 1 0 0 14 7 7 0 0 0 0-14zM20 20l-4-4" />
          </svg>
          <input
            className="palette-input"
            autoFocus
            value={query}
            placeholder={t('search.placeholder')}
            aria-label={t('search.placeholder')}
            role="combobox"
            aria-expanded="true"
            aria-controls="palette-results"
            onChange={(event) => {
              setQuery(event.target.value);
              setSelected(0);
            }}
          />
        </div>
        <div className="palette-results" id="palette-results" role="listbox" ref={listRef}>
          {count === 0 && <div className="palette-empty">{t('search.empty')}</div>}
          {sections.map((section) => (
            <div className="palette-group" key={section.heading} role="group" aria-label={groupHeading(t, section.heading)}>
              <div className="palette-group-heading">{groupHeading(t, section.heading)}</div>
              {section.rows.map((hit) => {
                const rowIndex = index++;
                return (
                  <div
                    key={hit.key}
                    className={`palette-row${rowIndex === current ? ' selected' : ''}`}
                    role="option"
                    aria-selected={rowIndex === current}
                    data-kind={hit.kind}
                    onMouseMove={() => rowIndex !== current && setSelected(rowIndex)}
                    onMouseDown={(event) => event.preventDefault()}
                    onClick={() => choose(hit)}
                  >
                    <Icon name={kKindIcons[hit.kind]} className="palette-icon" />
                    <span className="palette-label">
                      {labelPieces(hit.label, hit.labelRanges).map((piece, at) =>
                        piece.emphasised ? <mark key={at}>{piece.text}</mark> : <span key={at}>{piece.text}</span>,
                      )}
                    </span>
                    {hit.subtitle && <span className="palette-subtitle">{hit.subtitle}</span>}
                  </div>
                );
              })}
            </div>
          ))}
        </div>
        <div className="palette-footer">
          <span>
            <kbd>↑</kbd>
            <kbd>↓</kbd> {t('search.navigate')}
          </span>
          <span>
            <kbd>↵</kbd> {t('search.open')}
          </span>
          <span>
            <kbd>Esc</kbd> {t('search.close')}
          </span>
        </div>
      </div>
    </Modal>
  );
}

function groupHeading(t: (key: string) => string, heading: PaletteSection['heading']): string {
  return heading === 'recent' ? t('search.recent') : t(`search.group.${heading}`);
}
