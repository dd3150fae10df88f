// The active task of each project's task panel: set by a click on a task span,
// read by the panel.
import { useSyncExternalStore } from 'react';

const activeByProject = new Map<string, string>();
const listeners = new Set<() => void>();

export function setActiveTask(projectId: string, taskId: string | null): void {
  if (taskId === null) activeByProject.delete(projectId);
  else activeByProject.set(projectId, taskId);
  for (const listener of listeners) listener();
}

export function activeTask(projectId: string): string | null {
  return activeByProject.get(projectId) ?? null;
}

function subscribe(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

export function useActiveTask(projectId: string): string | null {
  return useSyncExternalStore(subscribe, () => activeTask(projectId));
}
