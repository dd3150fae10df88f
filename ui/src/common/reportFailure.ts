/** Logs a failed engine call; what the user must see the engine reports as a toast. */
export function reportFailure(op: string) {
  return (error: unknown) => console.warn(`[shell] ${op} failed`, error);
}
