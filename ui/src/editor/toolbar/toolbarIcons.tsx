// Line icons of the selection toolbar, drawn like the interface's own icons.
const kPaths = {
  bulletList: 'M9 6h11M9 12h11M9 18h11M4.5 6h.01M4.5 12h.01M4.5 18h.01',
  orderedList: 'M10 6h10M10 12h10M10 18h10M4 4.5h1.5V9M4 9h3M4 14.5a1.5 1.5 0 0 1 3 .2c0 1.3-3 2.3-3 4.3h3',
  blockquote: 'M5 5v14M10 7h9M10 12h9M10 17h6',
  link: 'M10 14a4.5 4.5 0 0 0 6.4 0l3-3a4.5 4.5 0 0 0-6.4-6.4l-1 1M14 10a4.5 4.5 0 0 0-6.4 0l-3 3a4.5 4.5 0 0 0 6.4 6.4l1-1',
  image: 'M5 4h14a1 1 0 0 1 1 1v14a1 1 0 0 1-1 1H5a1 1 0 0 1-1-1V5a1 1 0 0 1 1-1zM4 16l4.5-4.5a1 1 0 0 1 1.4 0L15 17M13.5 15.5l1.8-1.8a1 1 0 0 1 1.4 0L20 17M15 8.5h.01',
  textColor: 'M6.5 16L12 4l5.5 12M8.5 11.8h7',
  highlight: 'M14.5 4.5l5 5L11 18H6v-5zM4 21h16',
} as const;

export type ToolbarIconName = keyof typeof kPaths;

export function ToolbarIcon({ name, size = 16 }: { name: ToolbarIconName; size?: number }) {
  return (
    <svg
      width={size}
      height={size}
      viewBox="0 0 24 24"
      fill="none"
      stroke="currentColor"
      strokeWidth={1.8}
      strokeLinecap="round"
      strokeLinejoin="round"
      aria-hidden="true"
      focusable="false"
    >
      <path d={kPaths[name]} />
    </svg>
  );
}
