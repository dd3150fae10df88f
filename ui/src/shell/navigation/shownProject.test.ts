import { describe, expect, it } from 'vitest';
import type { Project } from '../../engine/protocol';
import { parseRoute } from '../../common/routes';
import { shownProjectId } from './shownProject';

const projects = [
  { id: 'open', dateKey: null },
  { id: 'made-by-assistant', dateKey: null },
  { id: 'note', dateKey: '2025-03-10' },
] as unknown as Project[];

describe('shownProjectId', () => {
  it.each([
    ['#/project/open', 'made-by-assistant', 'open'],
    ['#/project/open/task/t1', 'made-by-assistant', 'open'],
    ['#/daily/2025-03-10', 'made-by-assistant', 'note'],
    ['#/daily/2025-03-11', 'open', 'open'],
    ['#/project/gone', 'open', 'open'],
    ['#/dashboard', 'made-by-assistant', 'made-by-assistant'],
    ['', 'made-by-assistant', 'made-by-assistant'],
  ])('address %j with %j active shows %j', (hash, active, expected) => {
    expect(shownProjectId(parseRoute(hash), projects, active)).toBe(expected);
  });
});
