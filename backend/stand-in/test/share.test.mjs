// The fetch-share function's own rules, run on the TypeScript that is
// deployed, with a scripted upstream in place of the network.
import assert from 'node:assert/strict';
import { fileURLToPath } from 'node:url';
import { before, describe, test } from 'node:test';
import { importTypeScript } from '../src/typescript.mjs';

let share;
before(async () => {
  share = await importTypeScript(fileURLToPath(new URL('../../functions/fetch-share/share.ts', import.meta.url)));
});

const LIMITS = { timeoutMs: 200, maxBytes: 64 };
const html = (body, headers = {}) => new Response(body, { status: 200, headers: { 'content-type': 'text/html; charset=utf-8', ...headers } });

// A fetch that answers from a table of URL → response (or a function making
// one per call), and records the calls.
function upstream(answers) {
  const calls = [];
  const fetchFn = async (url, init) => {
    calls.push(url);
    const answer = answers[url];
    if (!answer) throw new TypeError('fetch failed');
    return typeof answer === 'function' ? answer(init) : answer;
  };
  return { fetchFn, calls };
}

describe('share links', () => {
  test('only ChatGPT share paths pass; a Claude link is forbidden', () => {
    const cases = [
      ['https://chatgpt.com/share/6789-abcd', { ok: true, url: 'https://chatgpt.com/share/6789-abcd' }],
      ['  HTTP://Chat.OpenAI.com/share/abc?x=1#y ', { ok: true, url: 'https://chat.openai.com/share/abc' }],
      ['https://chatgpt.com/share/e/abc/', { ok: true, url: 'https://chatgpt.com/share/e/abc/' }],
      ['https://claude.ai/share/abc', { ok: false, error: 'forbidden' }],
      ['https://chatgpt.com.evil.example/share/abc', { ok: false, error: 'url not allowed' }],
      ['https://user@chatgpt.com/share/abc', { ok: false, error: 'url not allowed' }],
      ['https://chatgpt.com:8443/share/abc', { ok: false, error: 'url not allowed' }],
      ['https://chatgpt.com/c/abc', { ok: false, error: 'url not allowed' }],
      ['https://chatgpt.com/share/../admin', { ok: false, error: 'url not allowed' }],
      ['http://127.0.0.1/share/abc', { ok: false, error: 'url not allowed' }],
      ['file:///etc/passwd', { ok: false, error: 'invalid url' }],
      ['not a url', { ok: false, error: 'invalid url' }],
      [42, { ok: false, error: 'invalid url' }],
      [`https://chatgpt.com/share/${'a'.repeat(3000)}`, { ok: false, error: 'invalid url' }],
    ];
    for (const [input, expected] of cases) assert.deepEqual(share.checkShareUrl(input), expected, String(input).slice(0, 60));
  });
});

describe('fetching a page', () => {
  const page = 'https://chatgpt.com/share/abc';

  test('answers the html, or the reason it could not', async () => {
    const cases = [
      ['a page', html('<html>hi</html>'), { html: '<html>hi</html>' }],
      ['refused', new Response('no', { status: 403 }), { error: 'forbidden' }],
      ['missing', new Response('no', { status: 404 }), { error: 'upstream status 404' }],
      ['not html', new Response('{}', { headers: { 'content-type': 'application/json' } }), { error: 'not html' }],
      ['declared too large', html('x', { 'content-length': '65' }), { error: 'too large' }],
      ['streamed too large', html('x'.repeat(65)), { error: 'too large' }],
    ];
    for (const [what, response, expected] of cases) {
      const { fetchFn } = upstream({ [page]: response });
      assert.deepEqual(await share.fetchSharePage(page, fetchFn, LIMITS), expected, what);
    }
  });

  test('follows redirects on the allowed hosts only, and a bounded number of them', async () => {
    const to = (location) => new Response(null, { status: 302, headers: { location } });
    const allowed = upstream({ [page]: to('https://chat.openai.com/share/abc'), 'https://chat.openai.com/share/abc': html('ok') });
    assert.deepEqual(await share.fetchSharePage(page, allowed.fetchFn, LIMITS), { html: 'ok' });
    assert.deepEqual(allowed.calls, [page, 'https://chat.openai.com/share/abc']);

    const away = upstream({ [page]: to('http://169.254.169.254/latest/meta-data') });
    assert.deepEqual(await share.fetchSharePage(page, away.fetchFn, LIMITS), { error: 'redirect not allowed' });
    assert.deepEqual(away.calls, [page]);

    const loop = upstream({ [page]: () => to(page) });
    assert.deepEqual(await share.fetchSharePage(page, loop.fetchFn, LIMITS), { error: 'redirect not allowed' });
    assert.equal(loop.calls.length, 4);
  });

  test('gives up after the time limit and on a failed connection', async () => {
    const hanging = upstream({
      [page]: (init) => new Promise((_, reject) => init.signal.addEventListener('abort', () => reject(new Error('aborted')))),
    });
    assert.deepEqual(await share.fetchSharePage(page, hanging.fetchFn, LIMITS), { error: 'timeout' });
    assert.deepEqual(await share.fetchSharePage(page, upstream({}).fetchFn, LIMITS), { error: 'fetch failed' });
  });

  test('never fetches a link it refuses', async () => {
    const { fetchFn, calls } = upstream({});
    assert.deepEqual(await share.fetchSharePage('https://claude.ai/share/x', fetchFn, LIMITS), { error: 'forbidden' });
    assert.deepEqual(calls, []);
  });
});

describe('the handler', () => {
  test('requires a session and a POST with a JSON body', async () => {
    const { fetchFn } = upstream({ 'https://chatgpt.com/share/abc': html('page') });
    const handler = share.createShareHandler({
      fetch: fetchFn,
      isSignedIn: async (request) => request.headers.get('authorization') === 'Bearer live',
      limits: LIMITS,
    });
    const call = (method, auth, body) =>
      handler(new Request('http://functions/fetch-share', { method, headers: auth ? { authorization: auth } : {}, body }));
    const cases = [
      ['signed in', call('POST', 'Bearer live', JSON.stringify({ url: 'https://chatgpt.com/share/abc' })), 200, { html: 'page' }],
      ['no session', call('POST', 'Bearer stale', JSON.stringify({ url: 'https://chatgpt.com/share/abc' })), 401, { error: 'unauthorized' }],
      ['not json', call('POST', 'Bearer live', '{url'), 200, { error: 'invalid request' }],
      ['no url', call('POST', 'Bearer live', '{}'), 200, { error: 'invalid url' }],
      ['wrong method', call('GET', 'Bearer live'), 405, { error: 'method not allowed' }],
    ];
    for (const [what, pending, status, body] of cases) {
      const response = await pending;
      assert.equal(response.status, status, what);
      assert.deepEqual(await response.json(), body, what);
      assert.equal(response.headers.get('access-control-allow-origin'), '*', what);
    }
    assert.equal((await call('OPTIONS')).status, 204);
  });
});
