// The board's undo history: snapshots of the canvas taken 250 ms after the
// last change, at most 50 kept behind the present.

export const kHistoryDelayMs = 250;
export const kHistoryLimit = 50;

/** Past, present and future snapshots; `key` tells two snapshots apart. */
export class CanvasHistory<S> {
  private past: S[] = [];
  private future: S[] = [];
  private present: S;
  private presentKey: string;
  private skipNext = false;

  constructor(
    initial: S,
    private readonly key: (snapshot: S) => string,
    private readonly limit = kHistoryLimit,
  ) {
    this.present = initial;
    this.presentKey = key(initial);
  }

  /** How many steps can be undone. */
  get depth(): number {
    return this.past.length;
  }

  get canUndo(): boolean {
    return this.past.length > 0;
  }

  get canRedo(): boolean {
    return this.future.length > 0;
  }

  /**
   * Takes a snapshot of the board. The first snapshot after an undo or redo is
   * the shown state itself (as the board measured it): it replaces the present
   * instead of becoming a step of its own.
   */
  record(snapshot: S): boolean {
    const key = this.key(snapshot);
    if (this.skipNext) {
      this.skipNext = false;
      this.present = snapshot;
      this.presentKey = key;
      return false;
    }
    if (key === this.presentKey) return false;
    this.past.push(this.present);
    if (this.past.length > this.limit) this.past.splice(0, this.past.length - this.limit);
    this.present = snapshot;
    this.presentKey = key;
    this.future = [];
    return true;
  }

  /** The snapshot to show, or null when there is nothing to undo. */
  undo(): S | null {
    const previous = this.past.pop();
    if (previous === undefined) return null;
    this.future.unshift(this.present);
    return this.show(previous);
  }

  redo(): S | null {
    const next = this.future.shift();
    if (next === undefined) return null;
    this.past.push(this.present);
    return this.show(next);
  }

  /** Starts again from `snapshot` (a reload after a change made elsewhere). */
  reset(snapshot: S): void {
    this.past = [];
    this.future = [];
    this.present = snapshot;
    this.presentKey = this.key(snapshot);
    this.skipNext = false;
  }

  private show(snapshot: S): S {
    this.present = snapshot;
    this.presentKey = this.key(snapshot);
    this.skipNext = true;
    return snapshot;
  }
}
