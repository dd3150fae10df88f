// The board's toolbar: adding notes, cards, frames and pictures, tidying up,
// snapping, the export menu and the settings panel.
import { useCallback, useRef, useState } from 'react';
import { useT } from '../i18n';
import { Icon } from '../common/Icon';
import type { ExportExtent, ExportFormat } from './capture';
import { CardPicker } from './CardPicker';
import type { DragRef } from './drops';
import type { CanvasSettings } from './model';
import { SettingsPanel } from './SettingsPanel';
import { useClickOutside } from './useClickOutside';

type Panel = 'task' | 'project' | 'export' | 'settings' | null;

export interface CanvasToolbarProps {
  onAddNote: () => void;
  onAddFrame: () => void;
  onPickCard: (ref: DragRef) => void;
  onImage: (file: File) => void;
  onTidyUp: () => void;
  snap: boolean;
  onToggleSnap: () => void;
  onExport: (format: ExportFormat, extent: ExportExtent) => void;
  settings: CanvasSettings | undefined;
  onSettings: (settings: CanvasSettings) => void;
}

const kExports: [ExportFormat, ExportExtent][] = [
  ['png', 'whole'],
  ['png', 'view'],
  ['pdf', 'whole'],
  ['pdf', 'view'],
];

export function CanvasToolbar(props: CanvasToolbarProps) {
  const { t } = useT();
  const [panel, setPanel] = useState<Panel>(null);
  const close = useCallback(() => setPanel(null), []);
  const toggle = (which: Panel) => setPanel((open) => (open === which ? null : which));
  const file = useRef<HTMLInputElement | null>(null);
  const taskButton = useRef<HTMLButtonElement | null>(null);
  const projectButton = useRef<HTMLButtonElement | null>(null);
  const exportButton = useRef<HTMLButtonElement | null>(null);
  const settingsButton = useRef<HTMLButtonElement | null>(null);
  return (
    <div className="canvas-toolbar">
      <button type="button" className="canvas-bar-button" onClick={props.onAddNote}>
        <Icon name="plus" size={14} />
        {t('canvas.addNote')}
      </button>
      <button ref={taskButton} type="button" className={`canvas-bar-button${panel === 'task' ? ' on' : ''}`} onClick={() => toggle('task')}>
        <Icon name="taskBox" size={14} />
        {t('canvas.addTask')}
      </button>
      <button ref={projectButton} type="button" className={`canvas-bar-button${panel === 'project' ? ' on' : ''}`} onClick={() => toggle('project')}>
        <Icon name="folder" size={14} />
        {t('canvas.addProject')}
      </button>
      <button type="button" className="canvas-bar-button" onClick={props.onAddFrame}>
        <Icon name="split" size={14} />
        {t('canvas.addFrame')}
      </button>
      <button type="button" className="canvas-bar-button" onClick={() => file.current?.click()}>
        <Icon name="image" size={14} />
        {t('canvas.addImage')}
      </button>
      <input
        ref={file}
        type="file"
        accept="image/*"
        hidden
        onChange={(event) => {
          const chosen = event.target.files?.[0];
          if (chosen) props.onImage(chosen);
          event.target.value = '';
        }}
      />
      <button type="button" className="canvas-bar-button" title={t('canvas.autoLayout')} onClick={props.onTidyUp}>
        <Icon name="refresh" size={14} />
        {t('canvas.autoLayout')}
      </button>
      <button type="button" className={`canvas-bar-button${props.snap ? ' on' : ''}`} title={t('canvas.snap')} aria-pressed={props.snap} onClick={props.onToggleSnap}>
        <Icon name="hash" size={14} />
        {t('canvas.snap')}
      </button>
      <button ref={exportButton} type="button" className={`canvas-bar-button${panel === 'export' ? ' on' : ''}`} onClick={() => toggle('export')}>
        <Icon name="arrowRight" size={14} />
        {t('canvas.export')}
      </button>
      <button
        ref={settingsButton}
        type="button"
        className={`canvas-bar-button icon${panel === 'settings' ? ' on' : ''}`}
        title={t('canvas.settings')}
        aria-label={t('canvas.settings')}
        onClick={() => toggle('settings')}
      >
        <Icon name="settings" size={15} />
      </button>
      {(panel === 'task' || panel === 'project') && (
        <CardPicker key={panel} kind={panel} onPick={props.onPickCard} onClose={close} opener={panel === 'task' ? taskButton : projectButton} />
      )}
      {panel === 'export' && (
        <ExportMenu
          opener={exportButton}
          onClose={close}
          onChoose={(format, extent) => {
            close();
            props.onExport(format, extent);
          }}
        />
      )}
      {panel === 'settings' && <SettingsPanel opener={settingsButton} onClose={close} settings={props.settings} onChange={props.onSettings} />}
    </div>
  );
}

function ExportMenu({ opener, onClose, onChoose }: { opener: React.RefObject<HTMLElement | null>; onClose: () => void; onChoose: (format: ExportFormat, extent: ExportExtent) => void }) {
  const { t } = useT();
  const menu = useRef<HTMLDivElement | null>(null);
  useClickOutside(menu, onClose, opener);
  return (
    <div ref={menu} className="canvas-panel canvas-export-menu" role="menu">
      {kExports.map(([format, extent]) => (
        <button key={`${format}-${extent}`} type="button" role="menuitem" className="canvas-menu-item" onClick={() => onChoose(format, extent)}>
          {`${t(format === 'png' ? 'canvas.exportPng' : 'canvas.exportPdf')} · ${t(extent === 'whole' ? 'canvas.exportWhole' : 'canvas.exportView')}`}
        </button>
      ))}
    </div>
  );
}
