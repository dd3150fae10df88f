// Channel types of the document operations. They extend the one op table of
// ui/src/engine/protocol.ts, so requests stay typed end to end.
import type { RawJson } from '../engine/client';

/** A marked run of the open document as the engine needs it. */
export interface SpanReport {
  taskId: string;
  markId: string;
  text: string;
  /** The task this span was cut from, when the paste filter gave it fresh ids. */
  pastedFromId?: string;
}

export interface ReconcileReport {
  removed: string[];
  restored: string[];
  orphans: string[];
}

export type DocumentJson = { type: 'doc'; content?: unknown[] } & Record<string, unknown>;

declare module '../engine/protocol' {
  interface OpTable {
    addTask: { args: { projectId: string; taskId: string; text: string; markId: string }; result: string };
    'query.projectContent': { args: { projectId: string }; result: DocumentJson | null };
    'document.save': {
      args: { projectId: string; content: DocumentJson | RawJson; spans: SpanReport[] };
      result: ReconcileReport;
    };
    'document.reconcileTasks': { args: { projectId: string; spans: SpanReport[] }; result: ReconcileReport };
    'document.syncTaskTexts': { args: { projectId: string; spans: SpanReport[] }; result: { updated: string[] } };
  }
}
