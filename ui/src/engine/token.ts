// Where the session token comes from: the desktop host injects it; in a
// browser the first address carries `?token=`, kept for reloads of the tab.

declare global {
  interface Window {
    __VELTRA_HOST__?: { token?: string; desktop?: boolean; version?: string };
  }
}

const kStorageKey = 'veltra:sessionToken';

export interface TokenSources {
  hostToken: string | undefined;
  search: string;
  stored: string | null;
}

/** The token to use: the host's, else the address's, else the one kept for this tab. */
export function pickToken(sources: TokenSources): string | null {
  if (sources.hostToken) return sources.hostToken;
  const fromAddress = new URLSearchParams(sources.search).get('token');
  if (fromAddress) return fromAddress;
  return sources.stored || null;
}

/** Reads the token and keeps it in session storage; removes it from the address bar. */
export function resolveSessionToken(): string | null {
  let stored: string | null = null;
  try {
    stored = sessionStorage.getItem(kStorageKey);
  } catch {
    stored = null;
  }
  const token = pickToken({
    hostToken: window.__VELTRA_HOST__?.token,
    search: window.location.search,
    stored,
  });
  if (token) {
    try {
      sessionStorage.setItem(kStorageKey, token);
    } catch {
      // A tab without storage still works until it is reloaded.
    }
  }
  const params = new URLSearchParams(window.location.search);
  if (params.has('token')) {
    params.delete('token');
    const query = params.toString();
    const clean = window.location.pathname + (query ? `?${query}` : '') + window.location.hash;
    window.history.replaceState(window.history.state, '', clean);
  }
  return token;
}

export function isDesktopHost(): boolean {
  return window.__VELTRA_HOST__?.desktop === true;
}
