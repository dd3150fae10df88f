// The open document's life with the engine: loading (flagged, outside undo
// history), the steps shared with other pages showing it (stepSync.ts), the
// 200 ms save, the 300 ms title rename and task-text sync, and task
// reconciliation on the turn after every change. Saves, renames, text sync
// and reconciliation follow this page's own changes only: steps from another
// page are that page's to save, and a page saves them only when no save
// holds them a while later (that page went away first).
import type { Editor, JSONContent } from '@tiptap/core';
import type { Node as PMNode } from '@tiptap/pm/model';
import { TextSelection, type Transaction } from '@tiptap/pm/state';
import { RawJson, type EngineClient } from '../engine/client';
import type { Project } from '../engine/protocol';
import type { DocumentJson, OpenedDocument, ReconcileReport, SpanReport } from './documentOps';
import { changedBlocks } from './blockChanges';
import { DocumentJsonWriter } from './documentJson';
import { kRemoteMeta, StepSync } from './stepSync';
import { boundTableSpans } from './tables/tableSpans';
import { kLoadMeta, kTaskHighlight, SpanTracker, taskMarkOf, taskTexts, type SpanText } from './tasks/taskSpans';

export const kSaveDelayMs = 200;
export const kTitleDelayMs = 300;
export const kTaskTextDelayMs = 300;
/** Steps of another page are saved here when no save held them after this long. */
export const kForeignSaveDelayMs = 1500;

const kEmptyDocument: DocumentJson = { type: 'doc', content: [{ type: 'paragraph' }] };

/** Trimmed text of the first top-level level-1 heading, or null. */
export function documentTitle(doc: PMNode): string | null {
  // Runs on every change: stops at the heading instead of visiting every block.
  for (let index = 0; index < doc.childCount; index += 1) {
    const block = doc.child(index);
    if (block.type.name === 'heading' && block.attrs.level === 1) return block.textContent.trim();
  }
  return null;
}

function sameIds(a: ReadonlySet<string>, b: ReadonlySet<string>): boolean {
  if (a.size !== b.size) return false;
  for (const id of a) if (!b.has(id)) return false;
  return true;
}

export class DocumentSession {
  private loading = false;
  /** Nothing is saved before the stored document is in place, so a failed load cannot overwrite it. */
  private loaded = false;
  private disposed = false;
  private saveTimer: ReturnType<typeof setTimeout> | null = null;
  private titleTimer: ReturnType<typeof setTimeout> | null = null;
  private textTimer: ReturnType<typeof setTimeout> | null = null;
  private reconcileTimer: ReturnType<typeof setTimeout> | null = null;
  private foreignSaveTimer: ReturnType<typeof setTimeout> | null = null;
  /** A save waits for this page's steps to be taken first. */
  private saveWhenConfirmed = false;
  /** The newest version some page is known to have stored. */
  private savedVersion = -1;
  /** The title heading's text the editor last saw; only a change of it renames the project. */
  private lastTitle: string | null = null;
  /** New task id → the id of the cut task a paste brought back. */
  private readonly pastedFrom = new Map<string, string>();
  /** The spans, collected again only when a change touched task-marked text. */
  private readonly spans = new SpanTracker();
  private readonly json = new DocumentJsonWriter();
  /**
   * The top-level blocks of the last document the engine stored from this
   * page, and its revision: the next save sends only the blocks changed since.
   */
  private savedBlocks: { revision: number; blocks: readonly PMNode[] } | null = null;
  /** Saves sent and not yet answered; while any is, the next save is whole. */
  private savesInFlight = 0;
  private readonly sync: StepSync;

  constructor(
    private readonly editor: Editor,
    private readonly client: EngineClient,
    readonly projectId: string,
    private readonly scroller: () => HTMLElement | null,
  ) {
    this.sync = new StepSync(editor, client, projectId, {
      reload: () => void this.load(true),
      saved: (version) => {
        this.savedVersion = Math.max(this.savedVersion, version);
      },
      confirmed: () => {
        if (!this.saveWhenConfirmed) return;
        this.saveWhenConfirmed = false;
        this.save();
      },
    });
    editor.on('update', this.handleUpdate);
  }

  project(): Project | undefined {
    return this.client.state.projects.find((project) => project.id === this.projectId);
  }

  notePasted(taskId: string, fromTaskId: string): void {
    this.pastedFrom.set(taskId, fromTaskId);
  }

  /**
   * Replaces the editor content by the stored document and the steps taken
   * after it, and clears undo history. Steps of this page not yet taken are
   * dropped: the engine's document changed underneath them.
   */
  async load(remote: boolean): Promise<void> {
    const openArgs = this.sync.pause();
    let opened: OpenedDocument;
    try {
      opened = await this.client.request('document.open', openArgs);
    } catch (error) {
      console.error('[editor] could not load the document', error);
      this.sync.resume();
      return;
    }
    if (this.disposed) return;
    const stored = opened.content;
    const scrollTop = remote ? (this.scroller()?.scrollTop ?? null) : null;
    // The engine bounds spans too; a huge one must not freeze the editor whatever sent it.
    const json = boundTableSpans((stored && typeof stored === 'object' ? stored : kEmptyDocument) as JSONContent);
    this.saveWhenConfirmed = false;
    this.savedVersion = opened.version;
    this.savedBlocks = null;
    this.loading = true;
    try {
      try {
        const doc = this.editor.schema.nodeFromJSON(json);
        doc.check();
        const { tr } = this.editor.state;
        tr.replaceWith(0, tr.doc.content.size, doc.content).setMeta('addToHistory', false).setMeta(kLoadMeta, true);
        this.editor.view.dispatch(tr);
      } catch (error) {
        console.error('[editor] dispatch failed, falling back to setContent', error);
        this.editor.commands.setContent(json as JSONContent, { emitUpdate: false });
      }
      this.editor.view.updateState(this.sync.freshState(this.editor.state.doc, opened.version));
    } finally {
      this.loading = false;
    }
    this.loaded = true;
    this.lastTitle = documentTitle(this.editor.state.doc);
    this.sync.start(opened);
    const scroller = this.scroller();
    if (scrollTop !== null && scroller) scroller.scrollTop = scrollTop;
    this.reconcile(true);
  }

  /**
   * Sends a pending save now (the project is being left or the page hidden),
   * with the steps not yet taken ahead of it. The document goes whole, and so
   * it does while a save of changed blocks is unanswered: a refused block
   * save would need a second round trip that a closing window cannot wait for.
   */
  flush(): void {
    const pending = this.saveTimer !== null || this.saveWhenConfirmed || this.foreignSaveTimer !== null;
    if (!pending && this.savesInFlight === 0) return;
    for (const timer of [this.saveTimer, this.foreignSaveTimer]) if (timer !== null) clearTimeout(timer);
    this.saveTimer = null;
    this.foreignSaveTimer = null;
    this.saveWhenConfirmed = false;
    this.store(this.sync.pushAll(), true);
  }

  dispose(): void {
    this.flush();
    this.disposed = true;
    for (const timer of [this.titleTimer, this.textTimer, this.reconcileTimer]) {
      if (timer !== null) clearTimeout(timer);
    }
    this.editor.off('update', this.handleUpdate);
    this.sync.dispose();
  }

  private readonly handleUpdate = ({
    transaction,
    appendedTransactions,
  }: {
    transaction: Transaction;
    appendedTransactions: Transaction[];
  }): void => {
    this.spans.follow([transaction, ...appendedTransactions]);
    if (this.loading || this.disposed || !this.loaded) return;
    const own = [transaction, ...appendedTransactions].some((tr) => tr.docChanged && !tr.getMeta(kRemoteMeta));
    if (!own) {
      this.followForeignChange();
      return;
    }
    if (this.saveTimer !== null) clearTimeout(this.saveTimer);
    this.saveTimer = setTimeout(() => {
      this.saveTimer = null;
      this.save();
    }, kSaveDelayMs);
    this.scheduleTitle();
    if (this.textTimer !== null) clearTimeout(this.textTimer);
    this.textTimer = setTimeout(() => {
      this.textTimer = null;
      this.syncTexts();
    }, kTaskTextDelayMs);
    if (this.reconcileTimer === null) {
      this.reconcileTimer = setTimeout(() => {
        this.reconcileTimer = null;
        this.reconcile(false);
      }, 0);
    }
  };

  private currentSpans(): readonly SpanText[] {
    return this.spans.spansOf(this.editor.state.doc);
  }

  private spanReports(spans: readonly SpanText[]): SpanReport[] {
    const known = new Set(this.project()?.tasks.map((task) => task.id));
    return spans.map(({ taskId, markId, text }) => {
      const from = this.pastedFrom.get(taskId);
      return from && !known.has(taskId) ? { taskId, markId, text, pastedFromId: from } : { taskId, markId, text };
    });
  }

  /**
   * Another page's steps: its title change is no rename here, and its save
   * is awaited; when none comes (the page went away), this page saves.
   */
  private followForeignChange(): void {
    // A rename of this page's own still waiting goes ahead.
    if (this.titleTimer === null) this.lastTitle = documentTitle(this.editor.state.doc) || this.lastTitle;
    if (this.foreignSaveTimer !== null) return;
    this.foreignSaveTimer = setTimeout(() => {
      this.foreignSaveTimer = null;
      if (this.disposed || this.saveTimer !== null || this.savedVersion >= this.sync.version()) return;
      this.save();
    }, kForeignSaveDelayMs);
  }

  /** Saves once the engine took this page's steps, so the stored document holds them. */
  private save(): void {
    if (this.disposed || !this.loaded || this.loading) return;
    if (this.sync.hasUnconfirmed()) {
      this.saveWhenConfirmed = true;
      return;
    }
    this.store(this.sync.version());
  }

  /**
   * Sends the document as it is at `version` (its steps all taken by then):
   * only the blocks changed since the last stored save when the engine holds
   * that one, else whole.
   */
  private store(version: number, whole = false): void {
    const doc = this.editor.state.doc;
    const blocks: PMNode[] = [];
    doc.forEach((block) => blocks.push(block));
    const spans = this.spanReports(this.currentSpans());
    const base = whole || this.savesInFlight > 0 ? null : this.savedBlocks;
    const request = base
      ? this.client.request('document.saveBlocks', {
          projectId: this.projectId,
          base: base.revision,
          count: base.blocks.length,
          changes: new RawJson(this.changesText(doc, base.blocks, blocks)),
          spans,
          version,
        })
      : this.client.request('document.save', {
          projectId: this.projectId,
          content: new RawJson(this.json.text(doc)),
          spans,
          version,
        });
    this.savesInFlight += 1;
    request
      .finally(() => {
        this.savesInFlight -= 1;
      })
      .then((report) => {
        if (report.saved === false) return this.retry(version);
        this.savedVersion = Math.max(this.savedVersion, version);
        this.savedBlocks = report.revision === undefined ? null : { revision: report.revision, blocks };
        this.applyReport(report);
      })
      .catch((error: unknown) => {
        this.savedBlocks = null;
        if (!base) {
          console.error('[editor] save failed', error);
          return;
        }
        // The engine no longer holds the document the blocks were changed
        // from (or refused them): the whole document goes instead.
        this.save();
      });
  }

  /** `changes` of document.saveBlocks: the one range of blocks that differs from the saved ones. */
  private changesText(doc: PMNode, saved: readonly PMNode[], current: readonly PMNode[]): string {
    const change = changedBlocks(saved, current);
    if (!change) return '[]';
    const blocks = this.json.blocksText(doc, change.from, change.toNow);
    return `[{"from":${change.from},"to":${change.to},"blocks":${blocks}}]`;
  }

  /** Another page's steps came first: save again once they are in. */
  private retry(version: number): void {
    if (this.disposed || this.saveTimer !== null) return;
    this.saveTimer = setTimeout(() => {
      this.saveTimer = null;
      // They should have come by now; when not, ask for them.
      if (this.sync.version() <= version) this.sync.catchUp();
      this.save();
    }, kSaveDelayMs);
  }

  /**
   * Renames the project 300 ms after the title heading's text last changed. A
   * heading that merely differs from the name (the project was renamed
   * elsewhere) renames nothing.
   */
  private scheduleTitle(): void {
    const title = documentTitle(this.editor.state.doc);
    if (title === this.lastTitle) return;
    this.lastTitle = title;
    if (this.titleTimer !== null) clearTimeout(this.titleTimer);
    this.titleTimer = null;
    if (!title) return;
    this.titleTimer = setTimeout(() => {
      this.titleTimer = null;
      if (this.disposed || this.project()?.name === title) return;
      void this.client.request('renameProject', { projectId: this.projectId, name: title });
    }, kTitleDelayMs);
  }

  private syncTexts(): void {
    if (this.disposed) return;
    const spans = this.currentSpans();
    const texts = taskTexts(spans);
    const stale = this.project()?.tasks.some((task) => {
      const text = texts.get(task.id);
      return text !== undefined && text !== '' && text !== task.text;
    });
    if (!stale) return;
    this.client
      .request('document.syncTaskTexts', {
        projectId: this.projectId,
        spans: this.spanReports(spans),
        version: this.sync.version(),
      })
      .then((reply) => {
        if (reply.stale && !this.disposed) this.textTimer ??= setTimeout(this.syncTextsLater, kSaveDelayMs);
      })
      .catch((error: unknown) => console.error('[editor] task text sync failed', error));
  }

  private readonly syncTextsLater = (): void => {
    this.textTimer = null;
    this.syncTexts();
  };

  /** Asks the engine to bring the records in line when the span ids and the tasks differ. */
  private reconcile(always: boolean): void {
    if (this.disposed) return;
    const spans = this.currentSpans();
    const project = this.project();
    if (!project) return;
    if (!always && sameIds(new Set(spans.map((span) => span.taskId)), new Set(project.tasks.map((task) => task.id)))) {
      return;
    }
    this.client
      .request('document.reconcileTasks', {
        projectId: this.projectId,
        spans: this.spanReports(spans),
        version: this.sync.version(),
      })
      .then((report) => {
        // Made from a document behind the engine's: again once the steps are in.
        if (report.stale) this.retryReconcile(always);
        else this.applyReport(report);
      })
      .catch((error: unknown) => console.error('[editor] reconcile failed', error));
  }

  private retryReconcile(always: boolean): void {
    if (this.disposed || this.reconcileTimer !== null) return;
    this.reconcileTimer = setTimeout(() => {
      this.reconcileTimer = null;
      this.reconcile(always);
    }, kSaveDelayMs);
  }

  /** Unmarks orphan spans and collapses a selection after tasks came or went. */
  private applyReport(report: ReconcileReport): void {
    if (this.disposed) return;
    const { state, view } = this.editor;
    const tr = state.tr;
    if (report.orphans.length > 0) {
      const orphans = new Set(report.orphans);
      const ranges: { from: number; to: number }[] = [];
      state.doc.descendants((node, pos) => {
        if (!node.isText) return true;
        const taskId = taskMarkOf(node.marks)?.attrs.taskId as string | null | undefined;
        if (taskId && orphans.has(taskId)) ranges.push({ from: pos, to: pos + node.nodeSize });
        return false;
      });
      for (const range of ranges.reverse()) tr.removeMark(range.from, range.to, state.schema.marks[kTaskHighlight]);
      tr.setMeta('addToHistory', false);
      for (const taskId of orphans) this.pastedFrom.delete(taskId);
    }
    if ((report.removed.length > 0 || report.restored.length > 0) && !state.selection.empty) {
      tr.setSelection(TextSelection.create(tr.doc, tr.mapping.map(state.selection.to)));
    }
    if (tr.docChanged || tr.selectionSet) view.dispatch(tr);
  }
}
