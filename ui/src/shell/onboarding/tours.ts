// The two guided tours: which cards they show, in which order, and what each
// card points at. A step's texts are `onboarding.steps.<id>.title` and `.body`.

export type TourId = 'basic' | 'advanced';

/**
 * `slide`: a centred card; `spotlight`: a card beside a highlighted element;
 * `interactive`: a spotlight that moves on by itself once the user does what it asks.
 */
export type StepKind = 'slide' | 'spotlight' | 'interactive';

export interface TourStep {
  id: string;
  kind: StepKind;
  /** The `data-tour` value of the element to highlight. */
  target?: string;
  art?: 'magic';
}

export const BASIC_TOUR: readonly TourStep[] = [
  { id: 'welcome', kind: 'slide', art: 'magic' },
  { id: 'pin', kind: 'interactive', target: 'editor' },
  { id: 'statuses', kind: 'spotlight', target: 'task-panel' },
  { id: 'properties', kind: 'spotlight', target: 'task-panel' },
  { id: 'projects', kind: 'spotlight', target: 'new-project' },
  { id: 'views', kind: 'spotlight', target: 'all-tasks' },
  { id: 'dashboard', kind: 'spotlight', target: 'dashboard' },
];

export const ADVANCED_TOUR: readonly TourStep[] = [
  { id: 'slash', kind: 'spotlight', target: 'editor' },
  { id: 'mentions', kind: 'spotlight', target: 'editor' },
  { id: 'smartlink', kind: 'slide' },
  { id: 'search', kind: 'spotlight', target: 'search' },
  { id: 'canvas', kind: 'slide' },
  { id: 'power', kind: 'slide' },
];

export const TOURS: Readonly<Record<TourId, readonly TourStep[]>> = {
  basic: BASIC_TOUR,
  advanced: ADVANCED_TOUR,
};
