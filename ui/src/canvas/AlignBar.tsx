// Aligning and distributing the selected top-level nodes; the engine answers the positions.
import { useT } from '../i18n';

type AlignMode = 'left' | 'hCenter' | 'right' | 'top' | 'vCenter' | 'bottom';

const kAlign: (readonly [AlignMode, string, string])[] = [
  ['left', 'canvas.alignLeft', 'M4 3v18M8 7h12M8 15h7'],
  ['hCenter', 'canvas.alignHCenter', 'M12 3v18M5 7h14M8 15h8'],
  ['right', 'canvas.alignRight', 'M20 3v18M4 7h12M9 15h7'],
  ['top', 'canvas.alignTop', 'M3 4h18M7 8v12M15 8v7'],
  ['vCenter', 'canvas.alignVCenter', 'M3 12h18M7 5v14M15 8v8'],
  ['bottom', 'canvas.alignBottom', 'M3 20h18M7 4v12M15 9v7'],
];
const kDistribute = [
  ['horizontal', 'canvas.distributeH', 'M4 4v16M20 4v16M10 8h4v8h-4z'],
  ['vertical', 'canvas.distributeV', 'M4 4h16M4 20h16M8 10h8v4H8z'],
] as const;

function Glyph({ path }: { path: string }) {
  return (
    <svg width={16} height={16} viewBox="0 0 24 24" fill="none" stroke="currentColor" strokeWidth={1.8} strokeLinecap="round" aria-hidden="true">
      <path d={path} />
    </svg>
  );
}

export function AlignBar({ onAlign, onDistribute }: { onAlign: (mode: AlignMode) => void; onDistribute: (axis: 'horizontal' | 'vertical') => void }) {
  const { t } = useT();
  const button = (key: string, label: string, path: string, onClick: () => void) => (
    <button key={key} type="button" className="canvas-bar-button icon" title={t(label)} aria-label={t(label)} onClick={onClick}>
      <Glyph path={path} />
    </button>
  );
  return (
    <div className="canvas-align-bar">
      {kAlign.slice(0, 3).map(([mode, label, path]) => button(mode, label, path, () => onAlign(mode)))}
      <span className="canvas-divider" />
      {kAlign.slice(3).map(([mode, label, path]) => button(mode, label, path, () => onAlign(mode)))}
      <span className="canvas-divider" />
      {kDistribute.map(([axis, label, path]) => button(axis, label, path, () => onDistribute(axis)))}
    </div>
  );
}
