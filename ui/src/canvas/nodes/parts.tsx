// Pieces every node kind shares: the four connection handles, the toolbar
// shown above a selected node, swatches and the "Removed" placeholder.
import { Handle, NodeToolbar, Position } from '@xyflow/react';
import type { ReactNode } from 'react';
import { useT } from '../../i18n';
import { Icon } from '../../common/Icon';
import { useBoard } from '../boardContext';

const kSides = [
  ['top', Position.Top],
  ['right', Position.Right],
  ['bottom', Position.Bottom],
  ['left', Position.Left],
] as const;

/** One handle per side; each starts and ends connections (the board connects loosely). */
export function NodeHandles() {
  return (
    <>
      {kSides.map(([id, position]) => (
        <Handle key={id} id={id} type="source" position={position} className="canvas-handle" />
      ))}
    </>
  );
}

export function SelectedToolbar({ selected, children }: { selected: boolean; children: ReactNode }) {
  return (
    <NodeToolbar isVisible={selected} className="canvas-node-toolbar nodrag">
      {children}
    </NodeToolbar>
  );
}

export function Swatches({ colors, current, onPick }: { colors: readonly string[]; current: string; onPick: (color: string) => void }) {
  const { t } = useT();
  return (
    <>
      {colors.map((color) => (
        <button
          key={color}
          type="button"
          className={`canvas-swatch${color.toLowerCase() === current.toLowerCase() ? ' current' : ''}`}
          style={{ background: color }}
          title={t('canvas.color')}
          aria-label={t('canvas.color')}
          onClick={() => onPick(color)}
        />
      ))}
    </>
  );
}

export function DeleteButton({ id, label }: { id: string; label?: ReactNode }) {
  const { t } = useT();
  const { actions } = useBoard();
  return (
    <button type="button" className="canvas-tool-button" title={t('canvas.delete')} aria-label={t('canvas.delete')} onClick={() => actions.remove([id])}>
      {label ?? <Icon name="trash" size={14} />}
    </button>
  );
}

export function OpenAndUnlink({ id, onOpen }: { id: string; onOpen: () => void }) {
  const { t } = useT();
  const { actions } = useBoard();
  return (
    <>
      <button type="button" className="canvas-tool-button text" onClick={onOpen}>
        {t('canvas.open')}
      </button>
      <button type="button" className="canvas-tool-button text" onClick={() => actions.remove([id])}>
        {t('canvas.unlink')}
      </button>
    </>
  );
}

/** A card whose task or project no longer exists. */
export function RemovedCard({ id }: { id: string }) {
  const { t } = useT();
  const { actions } = useBoard();
  return (
    <div className="canvas-card canvas-removed">
      <NodeHandles />
      <span>{t('canvas.removed')}</span>
      <button type="button" className="canvas-tool-button nodrag" title={t('canvas.unlink')} aria-label={t('canvas.unlink')} onClick={() => actions.remove([id])}>
        <Icon name="close" size={13} />
      </button>
    </div>
  );
}

export function ProgressBar({ done, total, color, width }: { done: number; total: number; color: string; width?: number }) {
  const pct = total > 0 ? Math.round((done / total) * 100) : 0;
  return (
    <span className="canvas-progress" style={width ? { width } : undefined}>
      <span className="canvas-progress-fill" style={{ width: `${pct}%`, background: color }} />
    </span>
  );
}
