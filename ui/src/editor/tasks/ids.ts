// Identifiers for new tasks and spans: 21 characters drawn by cryptographically
// random bytes from a 64-character alphabet, like every id the engine makes.
const kAlphabet = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-';

export function generateId(length = 21): string {
  const bytes = new Uint8Array(length);
  crypto.getRandomValues(bytes);
  let id = '';
  for (const byte of bytes) id += kAlphabet[byte & 63];
  return id;
}
