// One update store per page load: the start-up check once the workspace has
// loaded (when the engine has updates configured), and the update dialog.
import { createContext, useContext, useEffect, useState, useSyncExternalStore, type ReactNode } from 'react';
import { useEngine } from '../../engine/hooks';
import { engineUpdateHost } from './engineUpdateHost';
import { UpdateDialog } from './UpdateDialog';
import type { AppInfo } from './updateOps';
import { UpdateStore, type UpdateState } from './updateStore';

interface UpdateContextValue {
  store: UpdateStore;
  /** Null until the engine has answered (and when it could not). */
  appInfo: AppInfo | null;
}

const UpdateContext = createContext<UpdateContextValue | null>(null);

export function UpdateProvider({ children }: { children: ReactNode }) {
  const client = useEngine();
  const [store] = useState(() => new UpdateStore(engineUpdateHost(client)));
  const [appInfo, setAppInfo] = useState<AppInfo | null>(null);

  useEffect(() => {
    let current = true;
    client
      .request('app.info', {})
      .then((info) => {
        if (!current) return;
        setAppInfo(info);
        if (info.updates) store.checkOnceAtStart();
      })
      .catch((failure: unknown) => console.error('[updater] app.info failed', failure));
    return () => {
      current = false;
    };
  }, [client, store]);

  return (
    <UpdateContext.Provider value={{ store, appInfo }}>
      {children}
      <UpdateDialog store={store} />
    </UpdateContext.Provider>
  );
}

export function useUpdates(): UpdateContextValue {
  const value = useContext(UpdateContext);
  if (!value) throw new Error('useUpdates outside UpdateProvider');
  return value;
}

export function useUpdateState(store: UpdateStore): UpdateState {
  return useSyncExternalStore(store.subscribe, () => store.state);
}
