// The update flow's state: the offer found, the dialog, the download's
// progress and its outcome. The engine checks, downloads, verifies and
// installs; this only follows it.

/** The update shown to the user. */
export interface UpdateInfo {
  version: string;
  currentVersion: string;
  notes: string;
  date: string;
}

export interface UpdateState {
  info: UpdateInfo | null;
  open: boolean;
  /** Null when not downloading, else the percentage 0..100. */
  progress: number | null;
  failed: boolean;
  done: boolean;
}

/** What the store needs of the engine and the page (a fake in tests). */
export interface UpdateHost {
  /** The offer and its handle, or null; rejects when the check fails. */
  check(): Promise<(UpdateInfo & { handle: string }) | null>;
  /** Installs the offer of `handle`, reporting bytes done and the total (0 when unknown). */
  install(handle: string, onProgress: (done: number, total: number) => void): Promise<void>;
  relaunch(): Promise<void>;
  /** Shows the "update available" notification (failures are the host's to swallow). */
  notify(info: UpdateInfo): Promise<void>;
}

/** The percentage of a download: 0 while its size is unknown. */
export function downloadPercent(done: number, total: number): number {
  if (total <= 0) return 0;
  return Math.min(100, Math.round((done / total) * 100));
}

export const kNoPendingUpdate = 'no pending update — run checkForUpdate first';

export class UpdateStore {
  private state_: UpdateState = { info: null, open: false, progress: null, failed: false, done: false };
  private readonly listeners_ = new Set<() => void>();
  /** The handle of the last check's offer, replaced by every check. */
  private handle_: string | null = null;
  private checkedAtStart_ = false;

  constructor(private readonly host: UpdateHost) {}

  get state(): UpdateState {
    return this.state_;
  }

  subscribe = (listener: () => void): (() => void) => {
    this.listeners_.add(listener);
    return () => this.listeners_.delete(listener);
  };

  private set(partial: Partial<UpdateState>): void {
    this.state_ = { ...this.state_, ...partial };
    for (const listener of [...this.listeners_]) listener();
  }

  /** Asks the engine; opens the dialog when a newer version exists. Returns whether one does. */
  async check(notify = false): Promise<boolean> {
    let found: (UpdateInfo & { handle: string }) | null = null;
    try {
      found = await this.host.check();
    } catch (failure) {
      console.error('updater: check failed', failure);
    }
    this.handle_ = found?.handle ?? null;
    if (!found) return false;
    const info: UpdateInfo = { version: found.version, currentVersion: found.currentVersion, notes: found.notes ?? '', date: found.date };
    this.set({ info, open: true, progress: null, failed: false, done: false });
    if (notify) void this.host.notify(info).catch(() => undefined);
    return true;
  }

  async install(): Promise<void> {
    this.set({ progress: 0, failed: false });
    try {
      if (!this.handle_) throw new Error(kNoPendingUpdate);
      await this.host.install(this.handle_, (done, total) => this.set({ progress: downloadPercent(done, total) }));
      this.set({ done: true });
    } catch (failure) {
      console.error('updater: install failed', failure);
      this.set({ failed: true, progress: null });
    }
  }

  relaunch(): Promise<void> {
    return this.host.relaunch();
  }

  dismiss(): void {
    this.set({ open: false });
  }

  /** The first call per page load checks (with the notification); later calls do nothing. */
  checkOnceAtStart(): void {
    if (this.checkedAtStart_) return;
    this.checkedAtStart_ = true;
    void this.check(true);
  }
}
