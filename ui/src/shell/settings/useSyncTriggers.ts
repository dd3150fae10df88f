// While an account is signed in, the window gaining focus and the network
// coming back each ask the engine for a sync run. The engine runs it (or
// joins the one under way); a failure shows in the account block's status.
import { useEffect } from 'react';
import { useAccount, useEngine } from '../../engine/hooks';
import './accountOps';

export function useSyncTriggers(): void {
  const client = useEngine();
  const signedIn = useAccount()?.userId != null;
  useEffect(() => {
    if (!signedIn) return;
    const run = () => {
      client.request('sync.now', {}).catch(() => undefined);
    };
    window.addEventListener('focus', run);
    window.addEventListener('online', run);
    return () => {
      window.removeEventListener('focus', run);
      window.removeEventListener('online', run);
    };
  }, [client, signedIn]);
}
