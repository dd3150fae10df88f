// Which project the main area shows: the one the address names while it is
// live, so a project the engine makes active on its own (an assistant's new
// project) never replaces the document on screen before the address is
// applied again; the engine's active project otherwise.
import { useSyncExternalStore } from 'react';
import { useWorkspace } from '../../engine/hooks';
import type { Project } from '../../engine/protocol';
import { parseRoute, type Route } from '../../common/routes';

export function shownProjectId(route: Route, projects: readonly Project[], activeProjectId: string | null): string | null {
  if (route.kind === 'project' || route.kind === 'task') {
    return projects.some((project) => project.id === route.projectId) ? route.projectId : activeProjectId;
  }
  if (route.kind === 'daily') return projects.find((project) => project.dateKey === route.date)?.id ?? activeProjectId;
  return activeProjectId;
}

function subscribeHash(onChange: () => void): () => void {
  window.addEventListener('hashchange', onChange);
  return () => window.removeEventListener('hashchange', onChange);
}

/** The id of the project the main area shows (see `shownProjectId`). */
export function useShownProjectId(): string | null {
  const hash = useSyncExternalStore(subscribeHash, () => window.location.hash);
  const route = parseRoute(hash);
  return useWorkspace((state) => shownProjectId(route, state.projects, state.settings.activeProjectId));
}
