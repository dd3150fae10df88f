// The open document's life with the engine: loading (flagged, outside undo
// history), the 200 ms save, the 300 ms title rename and task-text sync, and
// task reconciliation on the turn after every change.
import type { Editor, JSONContent } from '@tiptap/core';
import type { Node as PMNode } from '@tiptap/pm/model';
import { EditorState, TextSelection, type Transaction } from '@tiptap/pm/state';
import { RawJson, type EngineClient } from '../engine/client';
import type { Project } from '../engine/protocol';
import type { DocumentJson, ReconcileReport, SpanReport } from './documentOps';
import { DocumentJsonWriter } from './documentJson';
import { boundTableSpans } from './tables/tableSpans';
import { kLoadMeta, kTaskHighlight, SpanTracker, taskMarkOf, taskTexts, type SpanText } from './tasks/taskSpans';

export const kSaveDelayMs = 200;
export const kTitleDelayMs = 300;
export const kTaskTextDelayMs = 300;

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
  private lastTitle: string;
  /** New task id → the id of the cut task a paste brought back. */
  private readonly pastedFrom = new Map<string, string>();
  /** The spans, collected again only when a change touched task-marked text. */
  private readonly spans = new SpanTracker();
  private readonly json = new DocumentJsonWriter();

  constructor(
    private readonly editor: Editor,
    private readonly client: EngineClient,
    readonly projectId: string,
    private readonly scroller: () => HTMLElement | null,
  ) {
    this.lastTitle = this.project()?.name ?? '';
    editor.on('update', this.handleUpdate);
  }

  project(): Project | undefined {
    return this.client.state.projects.find((project) => project.id === this.projectId);
  }

  notePasted(taskId: string, fromTaskId: string): void {
    this.pastedFrom.set(taskId, fromTaskId);
  }

  /** Replaces the editor content by the stored document and clears undo history. */
  async load(remote: boolean): Promise<void> {
    let stored: DocumentJson | null;
    try {
      stored = await this.client.request('query.projectContent', { projectId: this.projectId });
    } catch (error) {
      console.error('[editor] could not load the document', error);
      return;
    }
    if (this.disposed) return;
    const scrollTop = remote ? (this.scroller()?.scrollTop ?? null) : null;
    // The engine bounds spans too; a huge one must not freeze the editor whatever sent it.
    const json = boundTableSpans((stored && typeof stored === 'object' ? stored : kEmptyDocument) as JSONContent);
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
      const { state } = this.editor;
      this.editor.view.updateState(
        EditorState.create({ doc: state.doc, plugins: state.plugins, selection: TextSelection.atStart(state.doc) }),
      );
    } finally {
      this.loading = false;
    }
    this.loaded = true;
    this.lastTitle = this.project()?.name ?? this.lastTitle;
    const scroller = this.scroller();
    if (scrollTop !== null && scroller) scroller.scrollTop = scrollTop;
    this.reconcile(true);
  }

  /** Sends a pending save now (the project is being left or the page hidden). */
  flush(): void {
    if (this.saveTimer === null) return;
    clearTimeout(this.saveTimer);
    this.saveTimer = null;
    this.save();
  }

  dispose(): void {
    this.flush();
    this.disposed = true;
    for (const timer of [this.titleTimer, this.textTimer, this.reconcileTimer]) {
      if (timer !== null) clearTimeout(timer);
    }
    this.editor.off('update', this.handleUpdate);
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

  private save(): void {
    const content = new RawJson(this.json.text(this.editor.state.doc));
    const spans = this.spanReports(this.currentSpans());
    this.client
      .request('document.save', { projectId: this.projectId, content, spans })
      .then((report) => this.applyReport(report))
      .catch((error: unknown) => console.error('[editor] save failed', error));
  }

  private scheduleTitle(): void {
    const title = documentTitle(this.editor.state.doc);
    if (this.titleTimer !== null) clearTimeout(this.titleTimer);
    this.titleTimer = null;
    if (!title || title === this.lastTitle) return;
    this.titleTimer = setTimeout(() => {
      this.titleTimer = null;
      if (this.disposed) return;
      this.lastTitle = title;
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
    void this.client.request('document.syncTaskTexts', { projectId: this.projectId, spans: this.spanReports(spans) });
  }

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
      .request('document.reconcileTasks', { projectId: this.projectId, spans: this.spanReports(spans) })
      .then((report) => this.applyReport(report))
      .catch((error: unknown) => console.error('[editor] reconcile failed', error));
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
