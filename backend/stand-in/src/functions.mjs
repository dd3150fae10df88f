// The service's function endpoint for fetch-share, running the function's
// own handler. As the service's gateway does, the token's signature is checked
// before the function runs; the function then asks the auth service whether
// the session is live.
import { fileURLToPath } from 'node:url';
import { requestClaims } from './access.mjs';
import { HttpError, readBody, send } from './http.mjs';
import { importTypeScript } from './typescript.mjs';

const SHARE_MODULE = fileURLToPath(new URL('../../functions/fetch-share/share.ts', import.meta.url));

// With an upstream, share-host URLs go to it instead (tests serve pages there).
function shareFetch(upstream) {
  if (!upstream) return fetch;
  return (target, init) => {
    const url = new URL(target);
    return fetch(new URL(url.pathname + url.search, upstream), init);
  };
}

export function createFunctions({ secret, isLiveSession, shareUpstream }) {
  // Compiled on first use: loading the compiler takes seconds, starting must not.
  let handler = null;
  const shareHandler = () =>
    (handler ??= importTypeScript(SHARE_MODULE).then((share) =>
      share.createShareHandler({
        fetch: shareFetch(shareUpstream),
        isSignedIn: (request) => isLiveSession(request.headers.get('authorization') ?? ''),
      }),
    ));

  // Handles /functions/v1/<name>.
  return async function handleFunctions(request, response, path, query) {
    if (path !== 'fetch-share') throw new HttpError(404, { code: 'NOT_FOUND', message: 'Requested function was not found' });
    if (request.method !== 'OPTIONS') requestClaims(request, query, secret);
    const body = ['GET', 'HEAD', 'OPTIONS'].includes(request.method) ? undefined : await readBody(request, 64 * 1024);
    const answer = await (await shareHandler())(
      new Request('http://stand-in/functions/v1/fetch-share', {
        method: request.method,
        headers: {
          authorization: request.headers.authorization ?? '',
          'content-type': request.headers['content-type'] ?? 'application/json',
        },
        body,
      }),
    );
    const headers = Object.fromEntries(answer.headers.entries());
    return send(response, answer.status, Buffer.from(await answer.arrayBuffer()), headers);
  };
}
