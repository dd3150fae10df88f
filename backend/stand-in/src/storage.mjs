// The subset of the service's storage API that the program uses: upload
// (replacing with x-upsert), update, download and remove, for any bucket the
// storage tables hold. Objects are rows of storage.objects read and written
// as the request's role, so the bucket's policies decide.
import { asRequest } from './db.mjs';
import { requestClaims } from './access.mjs';
import { HttpError, readBody, readJson, send } from './http.mjs';

const storageError = (status, error, message) => new HttpError(status, { statusCode: String(status), error, message });

function splitObjectPath(rest) {
  const segments = rest.split('/').filter((s) => s.length > 0).map(decodeURIComponent);
  if (segments[0] === 'authenticated' || segments[0] === 'public') segments.shift();
  const [bucket, ...name] = segments;
  if (!bucket) throw storageError(400, 'invalid_request', 'A bucket is required');
  return { bucket, name: name.join('/') };
}

// The bytes and content type of an upload: a multipart form's file, or the raw body.
async function uploadedFile(request) {
  const contentType = request.headers['content-type'] ?? 'application/octet-stream';
  const body = await readBody(request);
  if (!contentType.startsWith('multipart/form-data')) return { bytes: body, contentType };
  const form = await new Request('http://stand-in/', { method: 'POST', headers: { 'content-type': contentType }, body }).formData();
  for (const value of form.values()) {
    if (typeof value === 'object' && value !== null && 'arrayBuffer' in value) {
      return { bytes: Buffer.from(await value.arrayBuffer()), contentType: value.type || 'application/octet-stream' };
    }
  }
  throw storageError(400, 'invalid_request', 'The form holds no file');
}

function asStorageError(error) {
  if (error instanceof HttpError) {
    if (error.body?.statusCode) return error;
    return storageError(error.status, 'Unauthorized', error.body?.message ?? 'error');
  }
  if (error.code === '42501') return storageError(403, 'Unauthorized', error.message);
  if (error.code === '23503') return storageError(404, 'Bucket not found', 'Bucket not found');
  if (error.code === '23505') return storageError(409, 'Duplicate', 'The resource already exists');
  return storageError(500, 'internal', error.message);
}

export function createStorage({ pools, secret }) {
  async function upload(request, claims, bucket, name, { upsert, replaceOnly }) {
    if (!name) throw storageError(400, 'invalid_request', 'An object name is required');
    const { bytes, contentType } = await uploadedFile(request);
    const metadata = { mimetype: contentType, size: bytes.length, cacheControl: request.headers['cache-control'] ?? 'no-cache' };
    return asRequest(pools.data, claims, async (client) => {
      let sql;
      if (replaceOnly) {
        sql = `update storage.objects set content = $3, metadata = $4, updated_at = now()
                where bucket_id = $1 and name = $2 returning id`;
      } else {
        sql = `insert into storage.objects (bucket_id, name, owner, metadata, content)
               values ($1, $2, auth.uid(), $4, $3)
               ${upsert ? 'on conflict (bucket_id, name) do update set content = excluded.content, metadata = excluded.metadata, updated_at = now()' : ''}
               returning id`;
      }
      const { rows } = await client.query(sql, [bucket, name, bytes, metadata]);
      if (rows.length === 0) throw storageError(404, 'not_found', 'Object not found');
      return { Id: rows[0].id, Key: `${bucket}/${name}` };
    });
  }

  async function download(claims, bucket, name) {
    return asRequest(pools.data, claims, async (client) => {
      const { rows } = await client.query('select content, metadata from storage.objects where bucket_id = $1 and name = $2', [bucket, name]);
      if (rows.length === 0) throw storageError(404, 'not_found', 'Object not found');
      return rows[0];
    });
  }

  async function remove(claims, bucket, prefixes) {
    if (!Array.isArray(prefixes) || prefixes.some((p) => typeof p !== 'string')) {
      throw storageError(400, 'invalid_request', 'prefixes must be a list of object names');
    }
    const names = prefixes.map((p) => p.replace(/^\/+|\/+$/g, ''));
    return asRequest(pools.data, claims, async (client) => {
      const { rows } = await client.query(
        `delete from storage.objects where bucket_id = $1 and name = any($2)
         returning id, name, bucket_id, owner, metadata, created_at, updated_at`,
        [bucket, names],
      );
      return rows;
    });
  }

  // Handles /storage/v1/<path>.
  return async function handleStorage(request, response, path, query) {
    try {
      const claims = requestClaims(request, query, secret);
      if (!path.startsWith('object/')) throw storageError(404, 'not_found', 'Route not found');
      const { bucket, name } = splitObjectPath(path.slice('object/'.length));
      switch (request.method) {
        case 'POST':
          return send(response, 200, await upload(request, claims, bucket, name, { upsert: request.headers['x-upsert'] === 'true' }));
        case 'PUT':
          return send(response, 200, await upload(request, claims, bucket, name, { replaceOnly: true }));
        case 'GET': {
          const object = await download(claims, bucket, name);
          return send(response, 200, object.content, {
            'Content-Type': object.metadata?.mimetype ?? 'application/octet-stream',
            'Content-Length': String(object.content.length),
          });
        }
        case 'DELETE': {
          if (name) throw storageError(400, 'invalid_request', 'Remove takes the bucket and a body of prefixes');
          return send(response, 200, await remove(claims, bucket, (await readJson(request))?.prefixes));
        }
        default:
          throw storageError(405, 'invalid_request', `Unsupported method ${request.method}`);
      }
    } catch (error) {
      throw asStorageError(error);
    }
  };
}
