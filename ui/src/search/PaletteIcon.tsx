// The small line icon in front of each palette row, one per kind.
import type { SearchKind } from './paletteModel';

const kKindPaths: Record<SearchKind, string> = {
  project: 'M7 3h7l5 5v12a1 1 0 0 1-1 1H7a1 1 0 0 1-1-1V4a1 1 0 0 1 1-1zM14 3v5h5',
  heading: 'M6 4v16M18 4v16M6 12h12',
  task: 'M5 4h14a1 1 0 0 1 1 1v14a1 1 0 0 1-1 1H5a1 1 0 0 1-1-1V5a1 1 0 0 1 1-1zM8 12.5l3 3 5-6',
  text: 'M4 6h16M4 10h16M4 14h16M4 18h10',
  folder: 'M3 7a2 2 0 0 1 2-2h4l2 2h8a2 2 0 0 1 2 2v8a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2z',
};

export function PaletteIcon({ kind }: { kind: SearchKind }) {
  return (
    <svg
      className="palette-icon"
      width={16}
      height={16}
      viewBox="0 0 24 24"
      fill="none"
      stroke="currentColor"
      strokeWidth={1.8}
      strokeLinecap="round"
      strokeLinejoin="round"
      aria-hidden="true"
      focusable="false"
    >
      <path d={kKindPaths[kind]} />
    </svg>
  );
}
