// The bar of the one selected edge: its label, colour, dash, line type, delete.
import { useT } from '../i18n';
import { Icon } from '../common/Icon';
import { kUnsetInputColor } from './edgeLook';
import type { EdgeStyle } from './model';

export function EdgeBar({
  label,
  style,
  onLabel,
  onStyle,
  onDelete,
}: {
  label: string;
  style: EdgeStyle | undefined;
  onLabel: (label: string) => void;
  onStyle: (change: Partial<EdgeStyle>) => void;
  onDelete: () => void;
}) {
  const { t } = useT();
  return (
    <div className="canvas-edge-bar">
      <input className="canvas-edge-label" placeholder={t('canvas.edgeLabel')} value={label} onChange={(event) => onLabel(event.target.value)} />
      <input type="color" title={t('canvas.edgeColor')} aria-label={t('canvas.edgeColor')} value={style?.color || kUnsetInputColor} onChange={(event) => onStyle({ color: event.target.value })} />
      <label className="canvas-check">
        <input type="checkbox" checked={style?.dashed === true} onChange={(event) => onStyle({ dashed: event.target.checked })} />
        {t('canvas.edgeDashed')}
      </label>
      <select title={t('canvas.edgeType')} aria-label={t('canvas.edgeType')} value={style?.type ?? 'smoothstep'} onChange={(event) => onStyle({ type: event.target.value as EdgeStyle['type'] })}>
        <option value="bezier">{t('canvas.lineCurved')}</option>
        <option value="smoothstep">{t('canvas.lineStepped')}</option>
        <option value="straight">{t('canvas.lineStraight')}</option>
      </select>
      <button type="button" className="canvas-bar-button icon" title={t('canvas.delete')} aria-label={t('canvas.delete')} onClick={onDelete}>
        <Icon name="trash" size={14} />
      </button>
    </div>
  );
}
