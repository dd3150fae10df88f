// Which tour runs and on which step. Nothing of a tour's progress is kept but
// its completion flag, which the store hands to `markDone` when the tour is
// finished or skipped.
import { TOURS, type TourId, type TourStep } from './tours';

export interface TourState {
  activeTour: TourId | null;
  stepIndex: number;
}

const kIdle: TourState = { activeTour: null, stepIndex: 0 };

export class TourStore {
  private state: TourState = kIdle;
  private readonly listeners = new Set<() => void>();

  constructor(
    private readonly markDone: (tour: TourId) => void,
    private readonly tours: Readonly<Record<TourId, readonly TourStep[]>> = TOURS,
  ) {}

  readonly getState = (): TourState => this.state;

  readonly subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  /** The steps of the active tour (empty when none runs). */
  steps(): readonly TourStep[] {
    return this.state.activeTour ? this.tours[this.state.activeTour] : [];
  }

  /** Makes `tour` active at its first step; a tour without steps does not start. */
  start(tour: TourId): void {
    if (this.tours[tour].length === 0) return;
    this.set({ activeTour: tour, stepIndex: 0 });
  }

  /** The next step; on the last step the tour ends as finished. */
  next(): void {
    if (!this.state.activeTour) return;
    if (this.state.stepIndex >= this.steps().length - 1) {
      this.dismiss();
      return;
    }
    this.set({ ...this.state, stepIndex: this.state.stepIndex + 1 });
  }

  /** The previous step, never before the first. */
  back(): void {
    if (!this.state.activeTour || this.state.stepIndex === 0) return;
    this.set({ ...this.state, stepIndex: this.state.stepIndex - 1 });
  }

  /** Ends the active tour and marks it done: finishing and skipping count alike. */
  dismiss(): void {
    const tour = this.state.activeTour;
    if (!tour) return;
    this.set(kIdle);
    this.markDone(tour);
  }

  private set(next: TourState): void {
    this.state = next;
    for (const listener of this.listeners) listener();
  }
}
