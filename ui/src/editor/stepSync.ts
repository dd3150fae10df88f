// The open document's steps and the engine, which orders the steps of every
// page that has the project open (a second tab, the desktop window). Local
// steps go out as soon as they are made, one batch at a time; the steps the
// engine took come back to every page in its order (a page's own as the
// confirmation), and the collab plugin rebases what is not confirmed yet over
// them. A page that fell behind asks for what it missed, or loads again.
import type { Editor } from '@tiptap/core';
import type { Node as PMNode } from '@tiptap/pm/model';
import { EditorState, TextSelection, type Plugin } from '@tiptap/pm/state';
import { Step } from '@tiptap/pm/transform';
import { collab, getVersion, receiveTransaction, sendableSteps } from 'prosemirror-collab';
import type { EngineClient } from '../engine/client';
import type { DocumentEvent } from '../engine/protocol';
import type { StepRun } from './documentOps';

/** Marks the transaction that applies steps taken from other pages. */
export const kRemoteMeta = 'veltra:remoteSteps';

export interface StepSyncHost {
  /** The engine's document is not the one shown (changed outside the editors, or too far behind). */
  reload(): void;
  /** Some page stored the document at `version`. */
  saved(version: number): void;
  /** Every local step has been taken by the engine. */
  confirmed(): void;
}

function newClientId(): string {
  const bytes = new Uint8Array(12);
  crypto.getRandomValues(bytes);
  return Array.from(bytes, (byte) => byte.toString(16).padStart(2, '0')).join('');
}

export class StepSync {
  readonly clientId = newClientId();
  private plugin: Plugin | null = null;
  /** Steps are exchanged only between a finished load and the next one. */
  private ready = false;
  private disposed = false;
  /** Steps sent and not yet answered. */
  private inFlight = 0;
  private wasClosed = false;
  private readonly unsubscribe: (() => void)[] = [];

  constructor(
    private readonly editor: Editor,
    private readonly client: EngineClient,
    private readonly projectId: string,
    private readonly host: StepSyncHost,
  ) {
    editor.on('transaction', this.send);
    this.unsubscribe.push(client.subscribeDocuments(this.handleEvent), client.subscribeStatus(this.handleStatus));
  }

  /** The version the shown document holds (without its unconfirmed steps); -1 before the first load. */
  version(): number {
    return this.plugin ? getVersion(this.editor.state) : -1;
  }

  hasUnconfirmed(): boolean {
    return this.plugin !== null && sendableSteps(this.editor.state) !== null;
  }

  /** Stops the exchange while a load replaces the document; answers the open op's arguments. */
  pause(): { projectId: string; clientId: string } {
    this.ready = false;
    return { projectId: this.projectId, clientId: this.clientId };
  }

  /** A load failed: the document shown stays, and so does the exchange for it. */
  resume(): void {
    this.ready = this.plugin !== null && !this.disposed;
  }

  /** A fresh state on `doc` at `version`, with this page's collab plugin in place of the last one. */
  freshState(doc: PMNode, version: number): EditorState {
    const { state } = this.editor;
    const plugins = state.plugins.filter((plugin) => plugin !== this.plugin);
    this.plugin = collab({ version, clientID: this.clientId });
    return EditorState.create({ doc, plugins: [...plugins, this.plugin], selection: TextSelection.atStart(doc) });
  }

  /** The loaded document is in place: applies the steps after it and starts the exchange. */
  start(run: StepRun): void {
    this.ready = true;
    this.receive(run);
    this.send();
  }

  dispose(): void {
    this.disposed = true;
    this.ready = false;
    this.editor.off('transaction', this.send);
    for (const unsubscribe of this.unsubscribe) unsubscribe();
    void this.client.request('document.close', { projectId: this.projectId, clientId: this.clientId }).catch(() => undefined);
  }

  /**
   * Sends every unconfirmed step at once, without waiting for the batch in
   * flight (the page is being left or hidden); answers the version the engine
   * reaches when it takes them all.
   */
  pushAll(): number {
    const sendable = this.ready ? sendableSteps(this.editor.state) : null;
    if (!sendable) return this.version();
    const from = sendable.version + this.inFlight;
    const pending = sendable.steps.slice(this.inFlight);
    if (pending.length > 0) this.post(from, pending);
    return from + pending.length;
  }

  private readonly send = (): void => {
    if (!this.ready || this.disposed || this.inFlight > 0) return;
    const sendable = sendableSteps(this.editor.state);
    if (sendable) this.post(sendable.version, sendable.steps);
  };

  private post(version: number, steps: readonly Step[]): void {
    this.inFlight += steps.length;
    this.client
      .request('document.steps', {
        projectId: this.projectId,
        version,
        steps: steps.map((step) => step.toJSON() as unknown),
        clientId: this.clientId,
      })
      .then((reply) => {
        this.inFlight = 0;
        if (this.disposed) return;
        // Refused while the steps it lacks did not come: ask for them.
        if (!reply.accepted && this.version() <= version) this.catchUp();
        else this.send();
      })
      .catch((error: unknown) => {
        this.inFlight = 0;
        console.warn('[editor] steps not sent', error);
      });
  }

  private readonly handleEvent = (event: DocumentEvent): void => {
    if (event.projectId !== this.projectId || !this.ready || this.disposed) return;
    if (event.event === 'document.steps') {
      this.receive({ version: event.from, steps: event.steps, clientIds: event.clientIds });
    } else if (event.event === 'document.saved') {
      this.host.saved(event.version);
    } else {
      this.host.reload();
    }
  };

  /** After a lost connection, opens the project again and takes what was missed. */
  private readonly handleStatus = (): void => {
    if (this.client.status === 'closed') {
      this.wasClosed = true;
      return;
    }
    if (this.client.status !== 'open' || !this.wasClosed || !this.ready || this.disposed) return;
    this.wasClosed = false;
    this.client
      .request('document.open', { projectId: this.projectId, clientId: this.clientId, since: this.version() })
      .then((opened) => {
        if (this.disposed) return;
        if (opened.content !== undefined) this.host.reload();
        else this.receive(opened);
      })
      .catch((error: unknown) => console.warn('[editor] could not open the document again', error));
  };

  /** Asks for the steps after the shown version (or loads again when they are gone). */
  catchUp(): void {
    this.client
      .request('document.stepsSince', { projectId: this.projectId, version: this.version() })
      .then((run) => {
        if (this.disposed || !this.ready) return;
        if (run) this.receive(run);
        else this.host.reload();
      })
      .catch((error: unknown) => console.warn('[editor] could not catch up', error));
  }

  private receive(run: StepRun): void {
    const version = this.version();
    if (run.version > version) return this.catchUp();
    const skip = version - run.version;
    if (skip >= run.steps.length) return;
    const { state, schema } = this.editor;
    try {
      const steps = run.steps.slice(skip).map((json) => Step.fromJSON(schema, json));
      const tr = receiveTransaction(state, steps, run.clientIds.slice(skip), { mapSelectionBackward: true });
      this.editor.view.dispatch(tr.setMeta(kRemoteMeta, true));
    } catch (error) {
      console.error('[editor] steps from the engine do not apply; loading again', error);
      return this.host.reload();
    }
    if (sendableSteps(this.editor.state) === null) this.host.confirmed();
    else this.send();
  }
}
