// Fetches a ChatGPT share page for the browser build, which cannot fetch it
// itself (the page sends no CORS headers). Only the two ChatGPT share hosts
// are reached; Claude share pages refuse outside fetches, so their links are
// answered "forbidden" at once. The whole fetch is bounded in time and size,
// and redirects are followed only while they stay on the allowed hosts.

export const SHARE_HOSTS: readonly string[] = ['chatgpt.com', 'chat.openai.com'];
export const REFUSED_HOSTS: readonly string[] = ['claude.ai'];
export const MAX_URL_LENGTH = 2048;
export const MAX_HTML_BYTES = 8 * 1024 * 1024;
export const FETCH_TIMEOUT_MS = 15_000;
export const MAX_REDIRECTS = 3;

export type ShareAnswer = { html: string } | { error: string };
export type UrlCheck = { ok: true; url: string } | { ok: false; error: string };

const SHARE_PATH = /^\/share(\/[A-Za-z0-9_-]+)+\/?$/;

// The https URL to fetch for a share link, or the answer that refuses it.
export function checkShareUrl(input: unknown): UrlCheck {
  if (typeof input !== 'string') return { ok: false, error: 'invalid url' };
  const text = input.trim();
  if (text.length === 0 || text.length > MAX_URL_LENGTH) return { ok: false, error: 'invalid url' };
  let url: URL;
  try {
    url = new URL(text);
  } catch {
    return { ok: false, error: 'invalid url' };
  }
  if (url.protocol !== 'https:' && url.protocol !== 'http:') return { ok: false, error: 'invalid url' };
  const host = url.hostname.toLowerCase();
  if (REFUSED_HOSTS.includes(host)) return { ok: false, error: 'forbidden' };
  if (!SHARE_HOSTS.includes(host) || url.username || url.password || url.port) {
    return { ok: false, error: 'url not allowed' };
  }
  if (!SHARE_PATH.test(url.pathname)) return { ok: false, error: 'url not allowed' };
  return { ok: true, url: `https://${host}${url.pathname}` };
}

// The body's text, or null once it grows past maxBytes.
export async function readLimited(response: Response, maxBytes: number): Promise<string | null> {
  const declared = Number(response.headers.get('content-length'));
  if (Number.isFinite(declared) && declared > maxBytes) return null;
  if (!response.body) return '';
  const reader = response.body.getReader();
  const chunks: Uint8Array[] = [];
  let size = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    size += value.byteLength;
    if (size > maxBytes) {
      await reader.cancel();
      return null;
    }
    chunks.push(value);
  }
  const all = new Uint8Array(size);
  let offset = 0;
  for (const chunk of chunks) {
    all.set(chunk, offset);
    offset += chunk.byteLength;
  }
  return new TextDecoder().decode(all);
}

export interface ShareLimits {
  timeoutMs: number;
  maxBytes: number;
}

export const DEFAULT_LIMITS: ShareLimits = { timeoutMs: FETCH_TIMEOUT_MS, maxBytes: MAX_HTML_BYTES };

export async function fetchSharePage(
  input: unknown,
  fetchFn: typeof fetch,
  limits: ShareLimits = DEFAULT_LIMITS,
): Promise<ShareAnswer> {
  const checked = checkShareUrl(input);
  if (!checked.ok) return { error: checked.error };
  const controller = new AbortController();
  const timer = setTimeout(() => controller.abort(), limits.timeoutMs);
  try {
    let target = checked.url;
    for (let hop = 0; ; hop++) {
      const response = await fetchFn(target, {
        redirect: 'manual',
        signal: controller.signal,
        headers: { accept: 'text/html' },
      });
      if (response.status >= 300 && response.status < 400) {
        await response.body?.cancel();
        const location = response.headers.get('location');
        const next = location ? checkShareUrl(new URL(location, target).href) : null;
        if (!next?.ok || hop >= MAX_REDIRECTS) return { error: 'redirect not allowed' };
        target = next.url;
        continue;
      }
      if (response.status === 403) {
        await response.body?.cancel();
        return { error: 'forbidden' };
      }
      if (!response.ok) {
        await response.body?.cancel();
        return { error: `upstream status ${response.status}` };
      }
      const type = response.headers.get('content-type') ?? '';
      if (type && !type.toLowerCase().includes('text/html')) {
        await response.body?.cancel();
        return { error: 'not html' };
      }
      const html = await readLimited(response, limits.maxBytes);
      return html === null ? { error: 'too large' } : { html };
    }
  } catch {
    return { error: controller.signal.aborted ? 'timeout' : 'fetch failed' };
  } finally {
    clearTimeout(timer);
  }
}

export const CORS_HEADERS: Record<string, string> = {
  'Access-Control-Allow-Origin': '*',
  'Access-Control-Allow-Headers': 'authorization, x-client-info, apikey, content-type',
  'Access-Control-Allow-Methods': 'POST, OPTIONS',
};

const json = (status: number, body: unknown): Response =>
  new Response(JSON.stringify(body), {
    status,
    headers: { ...CORS_HEADERS, 'Content-Type': 'application/json' },
  });

export interface ShareHandlerDeps {
  fetch: typeof fetch;
  // Whether the request carries the token of a signed-in user's live session.
  isSignedIn: (request: Request) => Promise<boolean>;
  limits?: ShareLimits;
}

// POST {url} → 200 {html} or 200 {error}; no session → 401.
export function createShareHandler(deps: ShareHandlerDeps): (request: Request) => Promise<Response> {
  return async (request) => {
    if (request.method === 'OPTIONS') return new Response(null, { status: 204, headers: CORS_HEADERS });
    if (request.method !== 'POST') return json(405, { error: 'method not allowed' });
    if (!(await deps.isSignedIn(request))) return json(401, { error: 'unauthorized' });
    let body: unknown;
    try {
      body = await request.json();
    } catch {
      return json(200, { error: 'invalid request' });
    }
    const url = typeof body === 'object' && body !== null ? (body as { url?: unknown }).url : undefined;
    return json(200, await fetchSharePage(url, deps.fetch, deps.limits ?? DEFAULT_LIMITS));
  };
}
