// Where the page shows a stored picture from: a document's reference
// `veltra-image://<hash>` is drawn from the engine's /images/<hash>, and that
// address turns back into the reference when the editor parses its own HTML
// (copy and paste inside the program).

export const kImageReferencePrefix = 'veltra-image://';
const kImagePath = '/images/';
const kHash = /^[0-9a-f]{64}$/;

export function imageReference(hash: string): string {
  return kImageReferencePrefix + hash;
}

/** The address the page loads for a document's `src`. */
export function displaySource(src: string | null | undefined): string | null {
  if (!src) return null;
  if (!src.startsWith(kImageReferencePrefix)) return src;
  const hash = src.slice(kImageReferencePrefix.length);
  return kHash.test(hash) ? kImagePath + hash : null;
}

/** The document's `src` for an address found in HTML: the engine's picture addresses become references. */
export function storedSource(src: string | null | undefined, origin: string = window.location.origin): string | null {
  if (!src) return null;
  let url: URL;
  try {
    url = new URL(src, origin);
  } catch {
    return src;
  }
  if (url.origin !== origin || !url.pathname.startsWith(kImagePath)) return src;
  const hash = url.pathname.slice(kImagePath.length);
  return kHash.test(hash) ? imageReference(hash) : src;
}
