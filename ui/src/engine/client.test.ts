import { describe, expect, it } from 'vitest';
import { EngineClient, RawJson, channelUrl, emptySnapshot, frameText, type SocketLike } from './client';
import { pickToken } from './token';

class FakeSocket implements SocketLike {
  readyState = 0;
  sent: string[] = [];
  onopen: ((event: unknown) => void) | null = null;
  onclose: ((event: unknown) => void) | null = null;
  onerror: ((event: unknown) => void) | null = null;
  onmessage: ((event: { data: unknown }) => void) | null = null;
  send(data: string) {
    this.sent.push(data);
  }
  close() {
    this.readyState = 3;
    this.onclose?.({});
  }
  open() {
    this.readyState = 1;
    this.onopen?.({});
  }
  deliver(message: unknown) {
    this.onmessage?.({ data: JSON.stringify(message) });
  }
  lastRequest(): { id: number; op: string; args: unknown } {
    return JSON.parse(this.sent[this.sent.length - 1]!);
  }
}

function setup() {
  const sockets: FakeSocket[] = [];
  const timers: { fn: () => void; ms: number }[] = [];
  const client = new EngineClient({
    url: 'ws://test/ipc',
    createSocket: () => {
      const socket = new FakeSocket();
      sockets.push(socket);
      return socket;
    },
    setTimer: (fn, ms) => timers.push({ fn, ms }),
  });
  client.connect();
  return { client, sockets, timers };
}

describe('EngineClient', () => {
  it('queues requests until the socket opens and resolves them by id', async () => {
    const { client, sockets } = setup();
    const renamed = client.request('renameProject', { projectId: 'p', name: 'N' });
    expect(sockets[0]!.sent).toHaveLength(0);
    sockets[0]!.open();
    const request = sockets[0]!.lastRequest();
    expect(request).toMatchObject({ op: 'renameProject', args: { projectId: 'p', name: 'N' } });
    sockets[0]!.deliver({ id: request.id, ok: true, result: null });
    await expect(renamed).resolves.toBeNull();
  });

  it('puts JSON text made ahead into the frame as it is', () => {
    const content = { type: 'doc', content: [{ type: 'paragraph', content: [{ type: 'text', text: 'a "b" \\ ü' }] }] };
    const spans = [{ taskId: 't', markId: 'm', text: 'x' }];
    const cases: [string, Record<string, unknown>][] = [
      ['a raw argument among plain ones', { projectId: 'p', content: new RawJson(JSON.stringify(content)), spans }],
      ['only raw arguments', { content: new RawJson(JSON.stringify(content)) }],
      ['an undefined argument is left out', { projectId: 'p', content: new RawJson('[]'), missing: undefined }],
    ];
    for (const [name, args] of cases) {
      const plain = Object.fromEntries(
        Object.entries(args).map(([key, value]) => [key, value instanceof RawJson ? JSON.parse(value.text) : value]),
      );
      expect(JSON.parse(frameText(7, 'document.save', args)), name).toEqual(
        JSON.parse(JSON.stringify({ id: 7, op: 'document.save', args: plain })),
      );
    }
    expect(frameText(1, 'renameProject', { projectId: 'p', name: 'N' })).toBe(
      JSON.stringify({ id: 1, op: 'renameProject', args: { projectId: 'p', name: 'N' } }),
    );
    const { client, sockets } = setup();
    sockets[0]!.open();
    void client.request('document.save', { projectId: 'p', content: new RawJson(JSON.stringify(content)), spans });
    expect(sockets[0]!.lastRequest().args).toEqual({ projectId: 'p', content, spans });
  });

  it('rejects with the engine error message', async () => {
    const { client, sockets } = setup();
    sockets[0]!.open();
    const failing = client.request('hydrate', {});
    sockets[0]!.deliver({ id: sockets[0]!.lastRequest().id, ok: false, error: 'unknown op: hydrate' });
    await expect(failing).rejects.toThrow('unknown op: hydrate');
  });

  it('builds the replica from a snapshot and patches, asking for a snapshot after a gap', async () => {
    const { client, sockets } = setup();
    const socket = sockets[0]!;
    socket.open();
    socket.deliver({ event: 'state', version: 1, snapshot: emptySnapshot });
    socket.deliver({ event: 'state', version: 2, patch: { hydrated: true } });
    expect(client.state.hydrated).toBe(true);
    socket.deliver({ event: 'state', version: 4, patch: { remoteSyncTick: 4 } });
    expect(client.state.remoteSyncTick).toBe(0);
    const ask = socket.lastRequest();
    expect(ask.op).toBe('query.snapshot');
    socket.deliver({ event: 'state', version: 5, patch: { remoteSyncTick: 5 } });
    socket.deliver({ id: ask.id, ok: true, result: { ...emptySnapshot, hydrated: true, remoteSyncTick: 3, version: 4 } });
    await Promise.resolve();
    await Promise.resolve();
    expect(client.version).toBe(5);
    expect(client.state.remoteSyncTick).toBe(5);
  });

  it('fails pending requests when the connection drops and reconnects with growing delays', async () => {
    const { client, sockets, timers } = setup();
    sockets[0]!.open();
    const lost = client.request('hydrate', {});
    sockets[0]!.close();
    await expect(lost).rejects.toThrow(/lost/);
    expect(client.status).toBe('closed');
    expect(timers.map((t) => t.ms)).toEqual([250]);
    timers[0]!.fn();
    expect(sockets).toHaveLength(2);
    sockets[1]!.close();
    expect(timers.map((t) => t.ms)).toEqual([250, 500]);
    timers[1]!.fn();
    sockets[2]!.open();
    sockets[2]!.close();
    expect(timers[2]!.ms).toBe(250);
  });

  it('keeps toasts until dismissed by the engine or the user', () => {
    const { client, sockets } = setup();
    const socket = sockets[0]!;
    socket.open();
    socket.deliver({ event: 'toast', toast: { id: 1, message: 'a', tone: 'error' } });
    socket.deliver({ event: 'toast', toast: { id: 2, message: 'b', tone: 'info' } });
    socket.deliver({ event: 'toastDismissed', id: 1 });
    expect(client.toasts.map((t) => t.id)).toEqual([2]);
    client.dismissToast(2);
    expect(client.toasts).toHaveLength(0);
    expect(socket.lastRequest()).toMatchObject({ op: 'dismissToast', args: { id: 2 } });
  });

  it('keeps the account the engine last told of and tells its listeners', () => {
    const { client, sockets } = setup();
    sockets[0]!.open();
    expect(client.account).toBeNull();
    let heard = 0;
    let stateHeard = 0;
    client.subscribeAccount(() => heard++);
    client.subscribeState(() => stateHeard++);
    const signedOut = { configured: true, status: 'signed-out', userId: null, email: null, lastError: null, awaitingConfirmation: false } as const;
    sockets[0]!.deliver({ event: 'account', account: { ...signedOut, status: 'authenticating' } });
    sockets[0]!.deliver({ event: 'account', account: { ...signedOut, lastError: 'invalidCredentials' } });
    expect(heard).toBe(2);
    expect(client.account).toEqual({ ...signedOut, lastError: 'invalidCredentials' });
    // The account is no part of the workspace replica.
    expect(stateHeard).toBe(0);
  });

  it('hands document events to their listeners and leaves the replica alone', () => {
    const { client, sockets } = setup();
    sockets[0]!.open();
    const seen: string[] = [];
    let stateChanges = 0;
    client.subscribeState(() => (stateChanges += 1));
    const unsubscribe = client.subscribeDocuments((event) => seen.push(`${event.event} ${event.projectId}`));
    sockets[0]!.deliver({ event: 'document.steps', projectId: 'p', from: 3, steps: [{}], clientIds: ['c'] });
    sockets[0]!.deliver({ event: 'document.saved', projectId: 'p', version: 4 });
    sockets[0]!.deliver({ event: 'document.reset', projectId: 'q' });
    unsubscribe();
    sockets[0]!.deliver({ event: 'document.reset', projectId: 'p' });
    expect(seen).toEqual(['document.steps p', 'document.saved p', 'document.reset q']);
    expect(stateChanges).toBe(0);
  });

  it('drops unreadable frames', () => {
    const { client, sockets } = setup();
    sockets[0]!.open();
    sockets[0]!.onmessage?.({ data: '{not json' });
    expect(client.state).toBe(emptySnapshot);
  });
});

describe('session token and address', () => {
  it('prefers the host token, then the address, then the tab memory', () => {
    expect(pickToken({ hostToken: 'h', search: '?token=a', stored: 's' })).toBe('h');
    expect(pickToken({ hostToken: undefined, search: '?x=1&token=a', stored: 's' })).toBe('a');
    expect(pickToken({ hostToken: undefined, search: '', stored: 's' })).toBe('s');
    expect(pickToken({ hostToken: undefined, search: '', stored: null })).toBeNull();
  });

  it('builds the channel address on the page host', () => {
    expect(channelUrl({ protocol: 'http:', host: '127.0.0.1:4000' }, 'a b')).toBe('ws://127.0.0.1:4000/ipc?token=a%20b');
  });
});
