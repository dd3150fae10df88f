// React access to the engine: the client from context, slices of the
// replica, queries re-run when the workspace moves, toasts, the cloud
// account and status.
import { createContext, useContext, useEffect, useRef, useState, useSyncExternalStore } from 'react';
import type { ConnectionStatus, EngineClient } from './client';
import type { AccountState, OpArgs, OpName, OpResult, Snapshot, SyncState, Toast } from './protocol';

export const EngineContext = createContext<EngineClient | null>(null);

export function useEngine(): EngineClient {
  const client = useContext(EngineContext);
  if (!client) throw new Error('useEngine outside EngineContext');
  return client;
}

/** A slice of the workspace replica; the view is drawn again when the slice changes. */
export function useWorkspace<T>(selector: (state: Snapshot) => T, equal: (a: T, b: T) => boolean = Object.is): T {
  const client = useEngine();
  const cache = useRef<{ state: Snapshot; selector: (state: Snapshot) => T; value: T } | null>(null);
  const getSnapshot = (): T => {
    const state = client.state;
    const cached = cache.current;
    if (cached && cached.state === state && cached.selector === selector) return cached.value;
    const value = selector(state);
    if (cached && equal(cached.value, value)) {
      cache.current = { state, selector, value: cached.value };
      return cached.value;
    }
    cache.current = { state, selector, value };
    return value;
  };
  return useSyncExternalStore(client.subscribeState, getSnapshot, getSnapshot);
}

/** Version of the replica; moves with every state event. */
export function useWorkspaceVersion(): number {
  const client = useEngine();
  return useSyncExternalStore(client.subscribeState, () => client.version);
}

export function useToasts(): readonly Toast[] {
  const client = useEngine();
  return useSyncExternalStore(client.subscribeToasts, () => client.toasts);
}

/** The cloud account as the engine last told it; null until it has. */
export function useAccount(): AccountState | null {
  const client = useEngine();
  return useSyncExternalStore(client.subscribeAccount, () => client.account);
}

/** The cloud mirror's state, told with the account; null without one. */
export function useSyncState(): SyncState | null {
  const client = useEngine();
  return useSyncExternalStore(client.subscribeAccount, () => client.sync);
}

export function useConnectionStatus(): ConnectionStatus {
  const client = useEngine();
  return useSyncExternalStore(client.subscribeStatus, () => client.status);
}

export interface QueryState<T> {
  data: T | undefined;
  error: string | null;
  loading: boolean;
}

/**
 * Runs an engine query and re-runs it when the arguments change or the
 * workspace version moves. The last answer stays shown while a new one loads.
 * Pass `null` as args to skip the query.
 */
export function useEngineQuery<K extends OpName>(op: K, args: OpArgs<K> | null): QueryState<OpResult<K>> {
  const client = useEngine();
  const version = useWorkspaceVersion();
  const key = args === null ? null : JSON.stringify(args);
  const [state, setState] = useState<QueryState<OpResult<K>>>({ data: undefined, error: null, loading: key !== null });
  useEffect(() => {
    if (key === null) return;
    let current = true;
    setState((previous) => ({ ...previous, loading: true }));
    client
      .request(op, JSON.parse(key) as OpArgs<K>)
      .then((data) => {
        if (current) setState({ data, error: null, loading: false });
      })
      .catch((error: unknown) => {
        if (current)
          setState((previous) => ({
            data: previous.data,
            error: error instanceof Error ? error.message : String(error),
            loading: false,
          }));
      });
    return () => {
      current = false;
    };
  }, [client, op, key, version]);
  return state;
}
