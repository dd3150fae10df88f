// The colours a user can give a project's name and row.
export const PROJECT_TEXT_COLORS: readonly (string | null)[] = [
  null,
  '#ef4444',
  '#f97316',
  '#eab308',
  '#22c55e',
  '#3b82f6',
  '#8b5cf6',
  '#ec4899',
  '#06b6d4',
];

export const PROJECT_FILL_COLORS: readonly (string | null)[] = [
  null,
  'rgba(239,68,68,0.22)',
  'rgba(249,115,22,0.22)',
  'rgba(234,179,8,0.22)',
  'rgba(34,197,94,0.22)',
  'rgba(59,130,246,0.22)',
  'rgba(139,92,246,0.22)',
  'rgba(236,72,153,0.22)',
  'rgba(6,182,212,0.22)',
];
