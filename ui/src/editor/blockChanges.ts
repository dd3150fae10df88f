// Which top-level blocks changed between a saved document and the current one.
// Unchanged blocks are the same node objects from one version of a document to
// the next, so identity tells them apart without comparing content.

/** Blocks [from, to) of the saved document became blocks [from, toNow) of the current one. */
export interface BlockChange {
  from: number;
  to: number;
  toNow: number;
}

/** The one range outside which both lists hold the same objects; null when they are the same throughout. */
export function changedBlocks<T>(saved: readonly T[], current: readonly T[]): BlockChange | null {
  const shorter = Math.min(saved.length, current.length);
  let from = 0;
  while (from < shorter && saved[from] === current[from]) from += 1;
  if (from === saved.length && from === current.length) return null;
  let tail = 0;
  while (tail < shorter - from && saved[saved.length - 1 - tail] === current[current.length - 1 - tail]) tail += 1;
  return { from, to: saved.length - tail, toNow: current.length - tail };
}
