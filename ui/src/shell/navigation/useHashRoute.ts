// Keeps the store's view and active project in step with the address
// fragment: at mount, on every fragment change, and whenever the projects or
// the loaded flag change (so the address stays authoritative).
import { useEffect, useRef } from 'react';
import type { EngineClient } from '../../engine/client';
import { useEngine, useWorkspace } from '../../engine/hooks';
import type { MainView } from '../../engine/protocol';
import { reportFailure } from '../../common/reportFailure';
import { DASHBOARD_LINK, dailyLink, navigateTo, parseRoute, projectLink } from '../../common/routes';

function setView(client: EngineClient, view: MainView): Promise<unknown> {
  if (client.state.settings.activeView === view) return Promise.resolve();
  return client.request('setActiveView', { view });
}

function setActive(client: EngineClient, projectId: string | null): Promise<unknown> {
  if (client.state.settings.activeProjectId === projectId) return Promise.resolve();
  return client.request('setActiveProject', { projectId });
}

async function showProject(client: EngineClient, projectId: string): Promise<void> {
  await setActive(client, projectId);
  await setView(client, 'project');
}

/** Clears the address and shows the dashboard, as for any route that leads nowhere. */
async function leaveForDashboard(client: EngineClient): Promise<void> {
  window.history.replaceState(window.history.state, '', window.location.pathname + window.location.search);
  await setActive(client, null);
  await setView(client, 'dashboard');
}

/** Applies the current fragment; `fragmentChanged` tells a user navigation from a re-check. */
export async function applyRoute(client: EngineClient, fragmentChanged: boolean): Promise<void> {
  const route = parseRoute(window.location.hash);
  const state = client.state;
  switch (route.kind) {
    case 'none':
      if (fragmentChanged) await setView(client, 'dashboard');
      return;
    case 'dashboard':
    case 'allTasks':
    case 'trash':
    case 'decompose':
      await setView(client, route.kind);
      return;
    case 'daily': {
      const existing = state.projects.find((project) => project.dateKey === route.date);
      if (existing) {
        await showProject(client, existing.id);
        return;
      }
      // The engine refuses a day that does not exist (2026-02-30) or that its
      // calendar does not hold; such an address leads nowhere.
      let id: string;
      try {
        id = await client.request('ensureDailyNote', { date: route.date });
      } catch {
        if (parseRoute(window.location.hash).kind === 'daily') await leaveForDashboard(client);
        return;
      }
      await client.whenState((next) => next.projects.some((project) => project.id === id));
      await showProject(client, id);
      return;
    }
    case 'project':
    case 'task': {
      if (state.projects.some((project) => project.id === route.projectId)) {
        await showProject(client, route.projectId);
        return;
      }
      if (!state.hydrated) return;
      await leaveForDashboard(client);
      return;
    }
  }
}

export function useHashRoute(): void {
  const client = useEngine();
  const projects = useWorkspace((state) => state.projects);
  const hydrated = useWorkspace((state) => state.hydrated);
  const view = useWorkspace((state) => state.settings.activeView);
  const activeProjectId = useWorkspace((state) => state.settings.activeProjectId);

  useEffect(() => {
    const onHashChange = () => {
      applyRoute(client, true).catch(reportFailure('route'));
    };
    window.addEventListener('hashchange', onHashChange);
    return () => window.removeEventListener('hashchange', onHashChange);
  }, [client]);

  // The address decides what is shown. A project the engine made active on
  // its own (an assistant's or an import's new project, one made from a folder
  // menu) does not take the user out of what they are doing: the address's
  // project is made active again. Whoever means to show a new project (the
  // new-project dialog, "Convert to project") navigates to it. Only without an
  // address of its own does the address follow the engine's choice. Only
  // changes seen after loading count: at start-up the address wins.
  const previous = useRef({ hydrated, activeProjectId });
  useEffect(() => {
    const before = previous.current;
    previous.current = { hydrated, activeProjectId };
    if (!before.hydrated || !hydrated || before.activeProjectId === activeProjectId) return;
    if (!activeProjectId) return;
    const route = parseRoute(window.location.hash);
    if (route.kind === 'project' || route.kind === 'task' || route.kind === 'daily') {
      applyRoute(client, false).catch(reportFailure('route'));
      return;
    }
    if (route.kind !== 'none' || view !== 'project') return;
    const project = client.state.projects.find((candidate) => candidate.id === activeProjectId);
    if (project) navigateTo(project.dateKey ? dailyLink(project.dateKey) : projectLink(activeProjectId));
  }, [client, hydrated, view, activeProjectId]);

  useEffect(() => {
    applyRoute(client, false).catch(reportFailure('route'));
  }, [client, projects, hydrated]);

  // The address follows the dashboard, unless it holds another route that is still being applied.
  useEffect(() => {
    if (!hydrated || view !== 'dashboard' || activeProjectId !== null) return;
    const pending = parseRoute(window.location.hash).kind;
    if (pending === 'none' || pending === 'dashboard') navigateTo(DASHBOARD_LINK);
  }, [hydrated, view, activeProjectId]);

  useEffect(() => {
    if (view !== 'project' || !activeProjectId) return;
    const folderId = client.state.projects.find((project) => project.id === activeProjectId)?.folderId ?? null;
    if (folderId) client.request('ensureFolderPathOpen', { folderId }).catch(reportFailure('ensureFolderPathOpen'));
  }, [client, view, activeProjectId]);
}
