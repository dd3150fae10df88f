import { describe, expect, it, vi } from 'vitest';
import { UpdateStore, downloadPercent, kNoPendingUpdate, type UpdateHost, type UpdateInfo } from './updateStore';

const kOffer = { handle: 'h1', version: '0.4.0', currentVersion: '0.3.1', notes: 'Faster', date: '2026-12-01' };

function fakeHost(overrides: Partial<UpdateHost> = {}): UpdateHost & { notified: UpdateInfo[] } {
  const notified: UpdateInfo[] = [];
  return {
    notified,
    check: async () => kOffer,
    install: async () => undefined,
    relaunch: async () => undefined,
    notify: async (info) => {
      notified.push(info);
    },
    ...overrides,
  };
}

describe('downloadPercent', () => {
  it('rounds, caps at 100 and stays at 0 while the size is unknown', () => {
    const cases: [number, number, number][] = [
      [0, 0, 0],
      [500, 0, 0],
      [0, 1000, 0],
      [333, 1000, 33],
      [335, 1000, 34],
      [1000, 1000, 100],
      [1500, 1000, 100],
    ];
    for (const [done, total, percent] of cases) expect(downloadPercent(done, total), `${done}/${total}`).toBe(percent);
  });
});

describe('UpdateStore', () => {
  it('opens the dialog on a found update and notifies only when asked', async () => {
    const host = fakeHost();
    const store = new UpdateStore(host);
    expect(await store.check()).toBe(true);
    expect(store.state).toMatchObject({ open: true, progress: null, failed: false, done: false });
    expect(store.state.info).toEqual({ version: '0.4.0', currentVersion: '0.3.1', notes: 'Faster', date: '2026-12-01' });
    expect(host.notified).toEqual([]);
    store.dismiss();
    expect(store.state.open).toBe(false);
    expect(store.state.info?.version).toBe('0.4.0');
    await store.check(true);
    expect(host.notified.map((info) => info.version)).toEqual(['0.4.0']);
  });

  it('treats a failed check as no update and forgets the offer', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    let fail = false;
    const host = fakeHost({
      check: async () => {
        if (fail) throw new Error('offline');
        return kOffer;
      },
    });
    const store = new UpdateStore(host);
    await store.check();
    fail = true;
    expect(await store.check()).toBe(false);
    await store.install();
    expect(store.state).toMatchObject({ failed: true, progress: null, done: false });
    expect(console.error).toHaveBeenCalledWith('updater: install failed', new Error(kNoPendingUpdate));
  });

  it('follows the download to done, and a failure back to the offer', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const seen: (number | null)[] = [];
    let attempt = 0;
    const host = fakeHost({
      install: async (handle, onProgress) => {
        expect(handle).toBe('h1');
        onProgress(0, 200);
        onProgress(50, 200);
        if (++attempt === 1) throw new Error('signature');
        onProgress(200, 200);
      },
    });
    const store = new UpdateStore(host);
    store.subscribe(() => seen.push(store.state.progress));
    await store.check();
    await store.install();
    expect(store.state).toMatchObject({ failed: true, progress: null, done: false });
    expect(seen).toEqual([null, 0, 0, 25, null]);
    await store.install();
    expect(store.state).toMatchObject({ failed: false, done: true, progress: 100 });
  });

  it('checks at start once per load, with the notification', async () => {
    const check = vi.fn(async () => null);
    const store = new UpdateStore(fakeHost({ check }));
    store.checkOnceAtStart();
    store.checkOnceAtStart();
    await Promise.resolve();
    expect(check).toHaveBeenCalledTimes(1);
  });
});
