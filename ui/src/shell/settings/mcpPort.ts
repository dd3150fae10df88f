// The assistant bridge's port field. It offers the unprivileged ports; what
// it sends is stored by the engine, which keeps the default port for a field
// that holds no usable number.
export const kMinPort = 1024;
export const kMaxPort = 65535;

/** The number in the port field, or null when it holds no non-zero number. */
export function enteredPort(text: string): number | null {
  const trimmed = text.trim();
  if (trimmed === '') return null;
  const value = Number(trimmed);
  return Number.isFinite(value) && value !== 0 ? value : null;
}
