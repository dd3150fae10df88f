// Tasks completed from a row stay in the view for 700 ms while they fade out,
// then the filter drops them. The ids and their timers belong to the view;
// closing it cancels every timer.
import { useEffect, useRef, useState } from 'react';

export const kDepartureMs = 700;

export interface Departing {
  ids: string[];
  add: (id: string) => void;
}

export function useDeparting(): Departing {
  const [ids, setIds] = useState<string[]>([]);
  const timers = useRef(new Map<string, number>());
  useEffect(() => {
    const pending = timers.current;
    return () => {
      for (const timer of pending.values()) window.clearTimeout(timer);
      pending.clear();
    };
  }, []);
  const add = (id: string) => {
    const pending = timers.current;
    const previous = pending.get(id);
    if (previous !== undefined) window.clearTimeout(previous);
    setIds((current) => (current.includes(id) ? current : [...current, id]));
    pending.set(
      id,
      window.setTimeout(() => {
        pending.delete(id);
        setIds((current) => current.filter((member) => member !== id));
      }, kDepartureMs),
    );
  };
  return { ids, add };
}
