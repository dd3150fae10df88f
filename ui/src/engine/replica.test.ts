import { describe, expect, it } from 'vitest';
import type { Folder, Snapshot } from './protocol';
import { emptySnapshot } from './client';
import { Replica, applyListPatch, applyPatch } from './replica';

const f = (id: string, name = id): Folder => ({ id, name, isOpen: true, parentId: null, createdAt: 0 });

describe('applyListPatch', () => {
  it('replaces upserted records in place, appends new ones and removes the rest', () => {
    const a = f('a');
    const b = f('b');
    const c = f('c');
    const result = applyListPatch([a, b, c], { upsert: [f('b', 'B'), f('d')], remove: ['c'] });
    expect(result.map((x) => x.id)).toEqual(['a', 'b', 'd']);
    expect(result[0]).toBe(a);
    expect(result[1]!.name).toBe('B');
  });

  it('follows a given order and keeps records it does not mention', () => {
    const result = applyListPatch([f('a'), f('b'), f('c')], { order: ['c', 'a'] });
    expect(result.map((x) => x.id)).toEqual(['c', 'a', 'b']);
  });

  it('returns the same list for no patch', () => {
    const list = [f('a')];
    expect(applyListPatch(list, undefined)).toBe(list);
  });
});

describe('Replica', () => {
  const base: Snapshot = { ...emptySnapshot, folders: [f('a')] };

  it('applies patches in sequence and reports gaps and stale versions', () => {
    const replica = new Replica();
    expect(replica.applyPatch({}, 1)).toBe('gap');
    replica.reset(base, 5);
    expect(replica.applyPatch({ hydrated: true }, 6)).toBe('applied');
    expect(replica.state?.hydrated).toBe(true);
    expect(replica.applyPatch({ hydrated: false }, 6)).toBe('stale');
    expect(replica.applyPatch({ hydrated: false }, 8)).toBe('gap');
    expect(replica.state?.hydrated).toBe(true);
    expect(replica.version).toBe(6);
  });

  it('replaces settings whole and keeps untouched collections', () => {
    const next = applyPatch(base, { settings: { ...base.settings, theme: 'dark' } });
    expect(next.settings.theme).toBe('dark');
    expect(next.folders).toBe(base.folders);
  });
});
