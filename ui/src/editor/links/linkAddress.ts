// What an address typed into the link dialog becomes, and where a click on a
// link in the document leads.
import { parseRoute } from '../../common/routes';

/**
 * The address to store for what the user typed: trimmed, with "https://" in
 * front unless it already names a web or mail scheme (in any case). Null for
 * a blank entry, which the dialog ignores.
 */
export function normalizeLinkAddress(input: string): string | null {
  const address = input.trim();
  if (!address) return null;
  return /^(https?:\/\/|mailto:)/i.test(address) ? address : `https://${address}`;
}

export type LinkTarget =
  /** A route of this program: navigate inside it. */
  | { kind: 'route'; fragment: string }
  /** Another address on this page's origin: go to its fragment. */
  | { kind: 'fragment'; fragment: string }
  /** A web or mail address: the system browser opens it. */
  | { kind: 'external'; url: string }
  /** Anything else is left to the browser. */
  | { kind: 'none' };

/** Where a click on a link with `href` leads, seen from the page at `base`. */
export function linkTarget(href: string, base: string): LinkTarget {
  let url: URL;
  let page: URL;
  try {
    url = new URL(href.trim(), base);
    page = new URL(base);
  } catch {
    return { kind: 'none' };
  }
  if (parseRoute(url.hash).kind !== 'none') return { kind: 'route', fragment: url.hash };
  if (url.origin === page.origin && url.origin !== 'null') return { kind: 'fragment', fragment: url.hash };
  if (/^(https?:|mailto:)$/i.test(url.protocol)) return { kind: 'external', url: url.href };
  return { kind: 'none' };
}
