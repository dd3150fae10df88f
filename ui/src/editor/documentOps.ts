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
  /** Sent from a version the engine has moved past: nothing was changed. */
  stale?: boolean;
}

/** Steps in the order the engine took them, from version `version` on. */
export interface StepRun {
  version: number;
  steps: unknown[];
  clientIds: string[];
}

/** The stored document at `version` and the steps taken after it. */
export interface OpenedDocument extends StepRun {
  content?: DocumentJson | null;
}

/** What a save answers: `revision` names the stored document while a later save may send only changed blocks. */
export type SaveReport = ReconcileReport & { saved?: boolean; revision?: number };

/** Blocks [from, to) of the document saved as `base` replaced by `blocks`, in document order. */
export type BlockChanges = { from: number; to: number; blocks: unknown[] }[];

export type DocumentJson = { type: 'doc'; content?: unknown[] } & Record<string, unknown>;

declare module '../engine/protocol' {
  interface OpTable {
    addTask: { args: { projectId: string; taskId: string; text: string; markId: string }; result: string };
    'document.save': {
      args: { projectId: string; content: DocumentJson | RawJson; spans: SpanReport[]; version?: number };
      result: SaveReport;
    };
    'document.saveBlocks': {
      args: {
        projectId: string;
        base: number;
        count: number;
        changes: BlockChanges | RawJson;
        spans: SpanReport[];
        version?: number;
      };
      result: SaveReport;
    };
    'document.reconcileTasks': {
      args: { projectId: string; spans: SpanReport[]; version?: number };
      result: ReconcileReport;
    };
    'document.syncTaskTexts': {
      args: { projectId: string; spans: SpanReport[]; version?: number };
      result: { updated: string[]; stale?: boolean };
    };
    'document.open': { args: { projectId: string; clientId: string; since?: number }; result: OpenedDocument };
    'document.close': { args: { projectId: string; clientId: string }; result: null };
    'document.steps': {
      args: { projectId: string; version: number; steps: unknown[]; clientId: string };
      result: { accepted: boolean; version: number };
    };
    'document.stepsSince': { args: { projectId: string; version: number }; result: StepRun | null };
  }
}
