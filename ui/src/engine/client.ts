// The connection to the engine: typed requests answered by id, the workspace
// replica kept from state events, toasts, the cloud account, and
// reconnection with backoff.
import { Replica } from './replica';
import type {
  AccountState,
  SyncState,
  DocumentEvent,
  EventMessage,
  IncomingMessage,
  OpArgs,
  OpName,
  OpResult,
  Patch,
  ProgressEvent,
  OpenTaskEvent,
  ReminderEvent,
  ResponseMessage,
  Snapshot,
  Toast,
} from './protocol';

export type ConnectionStatus = 'connecting' | 'open' | 'closed';

/** The part of the browser WebSocket the client uses, so tests can hand in a fake. */
export interface SocketLike {
  readyState: number;
  send(data: string): void;
  close(): void;
  onopen: ((event: unknown) => void) | null;
  onclose: ((event: unknown) => void) | null;
  onerror: ((event: unknown) => void) | null;
  onmessage: ((event: { data: unknown }) => void) | null;
}

export interface EngineClientOptions {
  url: string;
  createSocket?: (url: string) => SocketLike;
  /** Delays between reconnection attempts grow from the first to the last value. */
  minBackoffMs?: number;
  maxBackoffMs?: number;
  setTimer?: (fn: () => void, ms: number) => unknown;
}

/** JSON text made ahead (say from cached pieces) that a request argument carries as it is. */
export class RawJson {
  constructor(readonly text: string) {}
}

/** The request frame; top-level arguments that are `RawJson` go in without being serialised again. */
export function frameText(id: number, op: string, args: unknown): string {
  if (args === null || typeof args !== 'object' || !Object.values(args).some((value) => value instanceof RawJson)) {
    return JSON.stringify({ id, op, args });
  }
  const fields = Object.entries(args).flatMap(([key, value]) => {
    const text = value instanceof RawJson ? value.text : (JSON.stringify(value) as string | undefined);
    return text === undefined ? [] : [`${JSON.stringify(key)}:${text}`];
  });
  return `{"id":${id},"op":${JSON.stringify(op)},"args":{${fields.join(',')}}}`;
}

export class EngineError extends Error {
  constructor(
    readonly op: string,
    message: string,
  ) {
    super(message);
    this.name = 'EngineError';
  }
}

interface Pending {
  resolve: (value: unknown) => void;
  reject: (error: Error) => void;
  op: string;
}

const kOpen = 1;

export const emptySnapshot: Snapshot = {
  projects: [],
  folders: [],
  trashedProjects: [],
  trashedFolders: [],
  settings: {
    activeProjectId: null,
    activeView: 'project',
    theme: 'system',
    language: '',
    timezone: '',
    taskPanelCollapsed: false,
    showTaskContext: false,
    colors: {
      status: { not_started: null, in_progress: null, done: null },
      priority: { low: null, medium: null, high: null },
      overdue: null,
    },
    pushEnabled: false,
    canvasSnap: false,
    onboardingBasicDone: false,
    onboardingAdvancedDone: false,
  },
  remoteSyncTick: 0,
  hydrated: false,
  hydrationError: false,
};

export class EngineClient {
  private readonly options_: Required<EngineClientOptions>;
  private socket_: SocketLike | null = null;
  private nextId_ = 1;
  private readonly pending_ = new Map<number, Pending>();
  private readonly outbox_: string[] = [];
  private readonly replica_ = new Replica();
  private resyncing_ = false;
  private heldPatches_: { patch: Patch; version: number }[] = [];
  private backoffMs_: number;
  private stopped_ = false;
  private status_: ConnectionStatus = 'connecting';
  private toasts_: Toast[] = [];
  private account_: AccountState | null = null;
  private sync_: SyncState | null = null;
  private readonly stateListeners_ = new Set<() => void>();
  private readonly toastListeners_ = new Set<() => void>();
  private readonly accountListeners_ = new Set<() => void>();
  private readonly statusListeners_ = new Set<() => void>();
  private readonly documentListeners_ = new Set<(event: DocumentEvent) => void>();
  private readonly reminderListeners_ = new Set<(event: ReminderEvent | OpenTaskEvent) => void>();
  private readonly progressListeners_ = new Set<(event: ProgressEvent) => void>();

  constructor(options: EngineClientOptions) {
    this.options_ = {
      createSocket: (url) => new WebSocket(url) as unknown as SocketLike,
      minBackoffMs: 250,
      maxBackoffMs: 5000,
      setTimer: (fn, ms) => setTimeout(fn, ms),
      ...options,
    };
    this.backoffMs_ = this.options_.minBackoffMs;
  }

  get state(): Snapshot {
    return this.replica_.state ?? emptySnapshot;
  }

  get version(): number {
    return this.replica_.version;
  }

  get status(): ConnectionStatus {
    return this.status_;
  }

  get toasts(): readonly Toast[] {
    return this.toasts_;
  }

  /** The cloud account as last told by the engine; null until it has spoken. */
  get account(): AccountState | null {
    return this.account_;
  }

  connect(): void {
    this.stopped_ = false;
    this.setStatus('connecting');
    const socket = this.options_.createSocket(this.options_.url);
    this.socket_ = socket;
    socket.onopen = () => {
      this.backoffMs_ = this.options_.minBackoffMs;
      this.setStatus('open');
      for (const frame of this.outbox_.splice(0)) socket.send(frame);
    };
    socket.onmessage = (event) => {
      if (typeof event.data === 'string') this.receive(event.data);
    };
    socket.onerror = () => {
      // The close that follows does the work.
    };
    socket.onclose = () => {
      if (this.socket_ !== socket) return;
      this.socket_ = null;
      this.failPending('the connection to Veltra was lost');
      this.setStatus('closed');
      if (!this.stopped_) this.scheduleReconnect();
    };
  }

  /** Closes the connection for good (no reconnection). */
  close(): void {
    this.stopped_ = true;
    const socket = this.socket_;
    this.socket_ = null;
    socket?.close();
    this.failPending('the connection was closed');
    this.setStatus('closed');
  }

  /** Sends one operation or query; resolves with its result or rejects with the engine's message. */
  request<K extends OpName>(op: K, args: OpArgs<K>): Promise<OpResult<K>> {
    const id = this.nextId_++;
    const frame = frameText(id, op, args);
    return new Promise<OpResult<K>>((resolve, reject) => {
      this.pending_.set(id, { resolve: resolve as (value: unknown) => void, reject, op });
      if (this.socket_ && this.socket_.readyState === kOpen) this.socket_.send(frame);
      else this.outbox_.push(frame);
    });
  }

  /** Resolves once the replica satisfies `predicate` (or after `timeoutMs`, with false). */
  whenState(predicate: (state: Snapshot) => boolean, timeoutMs = 3000): Promise<boolean> {
    if (predicate(this.state)) return Promise.resolve(true);
    return new Promise((resolve) => {
      let done = false;
      const unsubscribe = this.subscribeState(() => {
        if (!done && predicate(this.state)) {
          done = true;
          unsubscribe();
          resolve(true);
        }
      });
      this.options_.setTimer(() => {
        if (done) return;
        done = true;
        unsubscribe();
        resolve(false);
      }, timeoutMs);
    });
  }

  /** Removes a toast from view at once and tells the engine. */
  dismissToast(id: number): void {
    this.removeToast(id);
    this.request('dismissToast', { id }).catch(() => undefined);
  }

  subscribeState = (listener: () => void): (() => void) => {
    this.stateListeners_.add(listener);
    return () => this.stateListeners_.delete(listener);
  };

  subscribeToasts = (listener: () => void): (() => void) => {
    this.toastListeners_.add(listener);
    return () => this.toastListeners_.delete(listener);
  };

  /** The mirror's state, told with the account; null when the engine has none. */
  get sync(): SyncState | null {
    return this.sync_;
  }

  subscribeAccount = (listener: () => void): (() => void) => {
    this.accountListeners_.add(listener);
    return () => this.accountListeners_.delete(listener);
  };

  /** Steps, saves and resets of the documents this page has open (`document.open`). */
  subscribeDocuments = (listener: (event: DocumentEvent) => void): (() => void) => {
    this.documentListeners_.add(listener);
    return () => this.documentListeners_.delete(listener);
  };

  /**
   * Due-date reminders for this page to show (the engine found no desktop
   * notification service), and the clicks on those the desktop showed.
   */
  subscribeReminders = (listener: (event: ReminderEvent | OpenTaskEvent) => void): (() => void) => {
    this.reminderListeners_.add(listener);
    return () => this.reminderListeners_.delete(listener);
  };

  /** Progress of this page's long ops (`chats.import`). */
  subscribeProgress = (listener: (event: ProgressEvent) => void): (() => void) => {
    this.progressListeners_.add(listener);
    return () => this.progressListeners_.delete(listener);
  };

  subscribeStatus = (listener: () => void): (() => void) => {
    this.statusListeners_.add(listener);
    return () => this.statusListeners_.delete(listener);
  };

  /** Handles one text frame from the engine. Malformed frames are logged and dropped. */
  receive(text: string): void {
    let message: IncomingMessage;
    try {
      message = JSON.parse(text) as IncomingMessage;
    } catch {
      console.warn('[engine] unreadable message dropped');
      return;
    }
    if ('event' in message) this.handleEvent(message);
    else if (typeof message.id === 'number') this.handleResponse(message);
  }

  private handleResponse(message: ResponseMessage): void {
    const pending = this.pending_.get(message.id);
    if (!pending) return;
    this.pending_.delete(message.id);
    if (message.ok) pending.resolve(message.result ?? null);
    else pending.reject(new EngineError(pending.op, message.error));
  }

  private handleEvent(message: EventMessage): void {
    switch (message.event) {
      case 'state':
        if ('snapshot' in message) {
          this.takeSnapshot(message.snapshot, message.version);
        } else if (this.resyncing_) {
          this.heldPatches_.push({ patch: message.patch, version: message.version });
        } else {
          const outcome = this.replica_.applyPatch(message.patch, message.version);
          if (outcome === 'applied') this.notify(this.stateListeners_);
          else if (outcome === 'gap') this.resync(message.patch, message.version);
        }
        return;
      case 'toast':
        if (!this.toasts_.some((toast) => toast.id === message.toast.id)) {
          this.toasts_ = [...this.toasts_, message.toast];
          this.notify(this.toastListeners_);
        }
        return;
      case 'toastDismissed':
        this.removeToast(message.id);
        return;
      case 'account':
        this.account_ = message.account;
        this.sync_ = message.sync ?? null;
        this.notify(this.accountListeners_);
        return;
      case 'reminder':
      case 'openTask':
        for (const listener of [...this.reminderListeners_]) listener(message);
        return;
      case 'progress':
        for (const listener of [...this.progressListeners_]) listener(message);
        return;
      case 'document.steps':
      case 'document.saved':
      case 'document.reset':
        for (const listener of [...this.documentListeners_]) listener(message);
        return;
    }
  }

  private takeSnapshot(snapshot: Snapshot, version: number): void {
    this.replica_.reset(snapshot, version);
    const held = this.heldPatches_.filter((entry) => entry.version > version);
    this.heldPatches_ = [];
    this.resyncing_ = false;
    held.sort((a, b) => a.version - b.version);
    for (const entry of held) {
      if (this.replica_.applyPatch(entry.patch, entry.version) === 'gap') {
        this.notify(this.stateListeners_);
        this.resync(entry.patch, entry.version);
        return;
      }
    }
    this.notify(this.stateListeners_);
  }

  private resync(patch: Patch, version: number): void {
    this.resyncing_ = true;
    this.heldPatches_.push({ patch, version });
    this.request('query.snapshot', {})
      .then((result) => {
        const { version: snapshotVersion, ...snapshot } = result;
        this.takeSnapshot(snapshot, snapshotVersion);
      })
      .catch((error: unknown) => {
        this.resyncing_ = false;
        console.warn('[engine] snapshot request failed', error);
      });
  }

  private removeToast(id: number): void {
    const next = this.toasts_.filter((toast) => toast.id !== id);
    if (next.length !== this.toasts_.length) {
      this.toasts_ = next;
      this.notify(this.toastListeners_);
    }
  }

  private failPending(reason: string): void {
    const pending = [...this.pending_.values()];
    this.pending_.clear();
    this.outbox_.length = 0;
    for (const entry of pending) entry.reject(new EngineError(entry.op, reason));
    this.resyncing_ = false;
    this.heldPatches_ = [];
  }

  private scheduleReconnect(): void {
    const delay = this.backoffMs_;
    this.backoffMs_ = Math.min(this.backoffMs_ * 2, this.options_.maxBackoffMs);
    this.options_.setTimer(() => {
      if (!this.stopped_ && !this.socket_) this.connect();
    }, delay);
  }

  private setStatus(status: ConnectionStatus): void {
    if (this.status_ === status) return;
    this.status_ = status;
    this.notify(this.statusListeners_);
  }

  private notify(listeners: Set<() => void>): void {
    for (const listener of [...listeners]) listener();
  }
}

/** The WebSocket address of the channel for a page served by the engine. */
export function channelUrl(location: { protocol: string; host: string }, token: string | null): string {
  const scheme = location.protocol === 'https:' ? 'wss:' : 'ws:';
  const query = token ? `?token=${encodeURIComponent(token)}` : '';
  return `${scheme}//${location.host}/ipc${query}`;
}
