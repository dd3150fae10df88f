// Channel types of the mention and task-key operations. They extend the one op
// table of ui/src/engine/protocol.ts, so requests stay typed end to end.
import type { TaskPriority, TaskStatus } from '../../engine/protocol';

/** A task the "@" picker offers. */
export interface MentionCandidate {
  id: string;
  label: string;
  projectId: string;
  projectName: string;
  status: TaskStatus;
}

export interface DueStep {
  dueDate: number | null;
  /** dd.mm.yyyy in the workspace time zone, or null when cleared. */
  date: string | null;
}

declare module '../../engine/protocol' {
  interface OpTable {
    'query.mentionCandidates': { args: { query: string }; result: MentionCandidate[] };
    'task.cycleStatus': { args: { projectId: string; taskId: string }; result: TaskStatus };
    'task.stepDueDate': { args: { projectId: string; taskId: string }; result: DueStep };
  }
}

export type { TaskPriority, TaskStatus };
