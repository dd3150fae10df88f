// A text field edited in place: focused with its text selected when it
// opens, and finished exactly once however the edit ends (a key, leaving it).
import { useEffect, useRef } from 'react';

export function useEditField<E extends HTMLInputElement | HTMLTextAreaElement, V>(onDone: (value: V) => void) {
  const field = useRef<E | null>(null);
  const finished = useRef(false);
  useEffect(() => {
    field.current?.focus();
    field.current?.select();
  }, []);
  const finish = (value: V) => {
    if (finished.current) return;
    finished.current = true;
    onDone(value);
  };
  return { field, finish };
}
