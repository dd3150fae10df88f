// Holds the tour store of the page, starts the basic tour once per load for a
// workspace that has not finished it, and draws the tour above the frame.
import { createContext, useContext, useEffect, useMemo, useRef, type ReactNode } from 'react';
import { useEngine } from '../../engine/hooks';
import { reportFailure } from '../../common/reportFailure';
import { TourOverlay } from './TourOverlay';
import { TourStore } from './tourStore';
import type { TourId } from './tours';

declare module '../../engine/protocol' {
  interface OpTable {
    /** Marks a tour finished (or skipped) in the workspace's settings. */
    setOnboardingDone: { args: { tour: TourId }; result: null };
  }
}

const TourContext = createContext<TourStore | null>(null);

export function useTour(): TourStore {
  const store = useContext(TourContext);
  if (!store) throw new Error('useTour outside TourProvider');
  return store;
}

/** Calls `onStart` each time a tour starts, not on its later steps. */
export function useTourStart(onStart: () => void): void {
  const store = useTour();
  const latest = useRef(onStart);
  latest.current = onStart;
  useEffect(() => {
    let running = store.getState().activeTour;
    return store.subscribe(() => {
      const now = store.getState().activeTour;
      if (now && now !== running) latest.current();
      running = now;
    });
  }, [store]);
}

// The automatic start happens once per load of the page, however often the
// frame is drawn again.
let autoStartChecked = false;

export function TourProvider({ children }: { children: ReactNode }) {
  const client = useEngine();
  const store = useMemo(
    () => new TourStore((tour) => void client.request('setOnboardingDone', { tour }).catch(reportFailure('setOnboardingDone'))),
    [client],
  );

  // Mounted once the workspace has loaded, so its settings are the stored ones.
  useEffect(() => {
    if (autoStartChecked) return;
    autoStartChecked = true;
    if (!client.state.settings.onboardingBasicDone) store.start('basic');
  }, [client, store]);

  return (
    <TourContext.Provider value={store}>
      {children}
      <TourOverlay store={store} />
    </TourContext.Provider>
  );
}
