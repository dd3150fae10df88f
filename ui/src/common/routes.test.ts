import { describe, expect, it } from 'vitest';
import { absoluteLink, dailyLink, isAppLink, parseRoute, projectLink, taskLink } from './routes';

describe('parseRoute', () => {
  it.each([
    ['#/dashboard', { kind: 'dashboard' }],
    ['/dashboard', { kind: 'dashboard' }],
    ['#/all-tasks', { kind: 'allTasks' }],
    ['#/trash', { kind: 'trash' }],
    ['#/decompose', { kind: 'decompose' }],
    ['#/project/proj-ws', { kind: 'project', projectId: 'proj-ws' }],
    ['#/project/a-b_c/task/ws-t1', { kind: 'task', projectId: 'a-b_c', taskId: 'ws-t1' }],
    ['#/daily/2025-01-31', { kind: 'daily', date: '2025-01-31' }],
  ])('reads %s', (fragment, route) => {
    expect(parseRoute(fragment)).toEqual(route);
  });

  it.each(['', '#', '#/', '#/project/', '#/project/a/b', '#/daily/2025-1-31', '#/daily/2025-01-31x', '#/settings', '#/project/a/task/'])(
    'treats %s as no route',
    (fragment) => {
      expect(parseRoute(fragment).kind).toBe('none');
    },
  );

  it('round-trips the link builders', () => {
    expect(parseRoute(projectLink('p1'))).toEqual({ kind: 'project', projectId: 'p1' });
    expect(parseRoute(taskLink('p1', 't9'))).toEqual({ kind: 'task', projectId: 'p1', taskId: 't9' });
    expect(parseRoute(dailyLink('2024-02-29'))).toEqual({ kind: 'daily', date: '2024-02-29' });
  });
});

describe('links', () => {
  it('builds an absolute link from origin, path and fragment, leaving out the query', () => {
    expect(absoluteLink('#/project/p1', { origin: 'http://127.0.0.1:5000', pathname: '/' })).toBe('http://127.0.0.1:5000/#/project/p1');
  });

  it('recognises application links relative to the current address', () => {
    const base = 'http://127.0.0.1:5000/?x=1#/dashboard';
    expect(isAppLink('#/project/p1', base)).toBe(true);
    expect(isAppLink('http://127.0.0.1:5000/#/trash', base)).toBe(true);
    expect(isAppLink('https://example.org/', base)).toBe(false);
    expect(isAppLink('#/nowhere', base)).toBe(false);
  });
});
