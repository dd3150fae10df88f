// Address fragments: every view, project, task and daily note has one, and
// links anywhere in the program are such fragments.

export type Route =
  | { kind: 'project'; projectId: string }
  | { kind: 'task'; projectId: string; taskId: string }
  | { kind: 'allTasks' }
  | { kind: 'dashboard' }
  | { kind: 'trash' }
  | { kind: 'decompose' }
  | { kind: 'daily'; date: string }
  | { kind: 'none' };

export type RouteKind = Route['kind'];

export const DASHBOARD_LINK = '#/dashboard';
export const ALL_TASKS_LINK = '#/all-tasks';
export const TRASH_LINK = '#/trash';
export const DECOMPOSE_LINK = '#/decompose';

const kFixed: Record<string, Route> = {
  '/all-tasks': { kind: 'allTasks' },
  '/dashboard': { kind: 'dashboard' },
  '/trash': { kind: 'trash' },
  '/decompose': { kind: 'decompose' },
};

/** Reads a fragment, with or without its leading "#". */
export function parseRoute(fragment: string): Route {
  const path = fragment.startsWith('#') ? fragment.slice(1) : fragment;
  const fixed = kFixed[path];
  if (fixed) return fixed;
  let match = /^\/project\/([^/]+)\/task\/([^/]+)$/.exec(path);
  if (match) return { kind: 'task', projectId: decodePart(match[1]!), taskId: decodePart(match[2]!) };
  match = /^\/project\/([^/]+)$/.exec(path);
  if (match) return { kind: 'project', projectId: decodePart(match[1]!) };
  match = /^\/daily\/(\d{4}-\d{2}-\d{2})$/.exec(path);
  if (match) return { kind: 'daily', date: match[1]! };
  return { kind: 'none' };
}

function decodePart(part: string): string {
  try {
    return decodeURIComponent(part);
  } catch {
    return part;
  }
}

export function projectLink(projectId: string): string {
  return `#/project/${encodeURIComponent(projectId)}`;
}

export function taskLink(projectId: string, taskId: string): string {
  return `${projectLink(projectId)}/task/${encodeURIComponent(taskId)}`;
}

export function dailyLink(date: string): string {
  return `#/daily/${date}`;
}

/** The page's origin and path followed by the fragment, for links copied outside. */
export function absoluteLink(fragment: string, location: { origin: string; pathname: string } = window.location): string {
  return location.origin + location.pathname + fragment;
}

/** Whether the address, resolved against `base`, points at a route of this program. */
export function isAppLink(address: string, base: string = window.location.href): boolean {
  try {
    const url = new URL(address, base);
    return parseRoute(url.hash).kind !== 'none';
  } catch {
    return false;
  }
}

/** Sets the location fragment unless it already equals it. */
export function navigateTo(fragment: string): void {
  if (window.location.hash !== fragment) window.location.hash = fragment;
}
