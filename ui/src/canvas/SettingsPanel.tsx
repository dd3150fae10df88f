// The board's appearance: progress bars, background, edge colour and width,
// port colour. Every change writes the whole settings record.
import { useRef } from 'react';
import { useT } from '../i18n';
import { kUnsetInputColor } from './edgeLook';
import { fullSettings, type CanvasSettings } from './model';
import { useClickOutside } from './useClickOutside';

const kBackgrounds = [
  ['dots', 'canvas.bgDots'],
  ['lines', 'canvas.bgLines'],
  ['none', 'canvas.bgNone'],
] as const;
const kWidths = [
  ['thin', 'canvas.thin'],
  ['medium', 'canvas.medium'],
  ['thick', 'canvas.thick'],
] as const;

export function SettingsPanel({
  settings,
  onChange,
  onClose,
  opener,
}: {
  settings: CanvasSettings | undefined;
  onChange: (settings: CanvasSettings) => void;
  onClose: () => void;
  opener: React.RefObject<HTMLElement | null>;
}) {
  const { t } = useT();
  const panel = useRef<HTMLDivElement | null>(null);
  useClickOutside(panel, onClose, opener);
  const full = fullSettings(settings);
  const change = (patch: Partial<CanvasSettings>) => onChange({ ...full, ...patch });
  return (
    <div ref={panel} className="canvas-panel canvas-settings">
      <label className="canvas-check">
        <input type="checkbox" checked={full.showProgress} onChange={(event) => change({ showProgress: event.target.checked })} />
        {t('canvas.showProgress')}
      </label>
      <div className="canvas-settings-caption">{t('canvas.background')}</div>
      <div className="canvas-settings-row">
        {kBackgrounds.map(([variant, key]) => (
          <button key={variant} type="button" className={`canvas-choice${full.background.variant === variant ? ' on' : ''}`} onClick={() => change({ background: { ...full.background, variant } })}>
            {t(key)}
          </button>
        ))}
        <input
          type="color"
          title={t('canvas.bgColor')}
          aria-label={t('canvas.bgColor')}
          value={full.background.color || '#888888'}
          onChange={(event) => change({ background: { ...full.background, color: event.target.value } })}
        />
      </div>
      <div className="canvas-settings-caption">{t('canvas.edgeColor')}</div>
      <div className="canvas-settings-row">
        <input
          type="color"
          title={t('canvas.edgeColor')}
          aria-label={t('canvas.edgeColor')}
          value={full.edge.color || kUnsetInputColor}
          onChange={(event) => change({ edge: { ...full.edge, color: event.target.value } })}
        />
      </div>
      <div className="canvas-settings-caption">{t('canvas.edgeWidth')}</div>
      <div className="canvas-settings-row">
        {kWidths.map(([width, key]) => (
          <button key={width} type="button" className={`canvas-choice${full.edge.width === width ? ' on' : ''}`} onClick={() => change({ edge: { ...full.edge, width } })}>
            {t(key)}
          </button>
        ))}
      </div>
      <label className="canvas-settings-caption canvas-settings-row">
        {t('canvas.handleColor')}
        <input type="color" aria-label={t('canvas.handleColor')} value={full.handleColor || kUnsetInputColor} onChange={(event) => change({ handleColor: event.target.value })} />
      </label>
    </div>
  );
}
