// Small helpers shared by the protocol handlers.

export class HttpError extends Error {
  constructor(status, body, headers = {}) {
    super(typeof body === 'object' ? body.message ?? body.msg ?? 'error' : String(body));
    this.status = status;
    this.body = body;
    this.headers = headers;
  }
}

// A first sync sends a whole table in one upsert; 10,000 projects with their
// documents run to tens of megabytes.
export const MAX_BODY_BYTES = 256 * 1024 * 1024;

export function readBody(request, limit = MAX_BODY_BYTES) {
  return new Promise((resolve, reject) => {
    const chunks = [];
    let size = 0;
    request.on('data', (chunk) => {
      size += chunk.length;
      if (size > limit) {
        reject(new HttpError(413, { message: 'Payload too large' }));
        request.destroy();
        return;
      }
      chunks.push(chunk);
    });
    request.on('end', () => resolve(Buffer.concat(chunks)));
    request.on('error', reject);
  });
}

export async function readJson(request) {
  const body = await readBody(request);
  if (body.length === 0) return undefined;
  try {
    return JSON.parse(body.toString('utf8'));
  } catch {
    throw new HttpError(400, { code: 'PGRST102', message: 'Empty or invalid json', details: null, hint: null });
  }
}

export function send(response, status, body, headers = {}) {
  if (response.headersSent) return;
  const isJson = body !== undefined && !Buffer.isBuffer(body) && typeof body !== 'string';
  const payload = body === undefined ? undefined : isJson ? JSON.stringify(body) : body;
  response.writeHead(status, {
    ...(isJson ? { 'Content-Type': 'application/json; charset=utf-8' } : {}),
    ...headers,
  });
  response.end(payload);
}

// The bearer token of a request, else its apikey header.
export function requestToken(request) {
  const header = request.headers.authorization ?? '';
  const match = /^Bearer\s+(\S+)$/i.exec(header);
  if (match) return match[1];
  return request.headers.apikey ?? null;
}
