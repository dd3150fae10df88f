// A minimal client of the engine's channel for the test tools themselves: it
// sends ops over the WebSocket at /ipc from Node, before or beside any page.
// Text frames only; the engine's events that arrive meanwhile go to `onEvent`
// when given, else are skipped.
import { randomBytes } from 'node:crypto';
import { request } from 'node:http';

/** One client frame: a masked text frame (RFC 6455, 5.2). */
function textFrame(text) {
  const payload = Buffer.from(text, 'utf8');
  const length = payload.length;
  const header = length < 126 ? Buffer.from([0x81, 0x80 | length]) : Buffer.alloc(4);
  if (length >= 126) {
    if (length > 0xffff) throw new Error('request too long for this client');
    header[0] = 0x81;
    header[1] = 0x80 | 126;
    header.writeUInt16BE(length, 2);
  }
  const mask = randomBytes(4);
  const masked = Buffer.from(payload.map((byte, i) => byte ^ mask[i % 4]));
  return Buffer.concat([header, mask, masked]);
}

/** Splits whole server frames off `buffer`; returns them with what is left. */
function takeFrames(buffer) {
  const frames = [];
  let at = 0;
  while (buffer.length - at >= 2) {
    const fin = (buffer[at] & 0x80) !== 0;
    const opcode = buffer[at] & 0x0f;
    let length = buffer[at + 1] & 0x7f;
    let offset = at + 2;
    if (length === 126) {
      if (buffer.length < offset + 2) break;
      length = buffer.readUInt16BE(offset);
      offset += 2;
    } else if (length === 127) {
      if (buffer.length < offset + 8) break;
      length = Number(buffer.readBigUInt64BE(offset));
      offset += 8;
    }
    if (buffer.length < offset + length) break;
    frames.push({ fin, opcode, payload: buffer.subarray(offset, offset + length) });
    at = offset + length;
  }
  return { frames, rest: buffer.subarray(at) };
}

/**
 * Sends the ops one after another over one connection to the engine at `url`
 * (the address it printed, token included) and resolves with their results;
 * an op the engine refuses rejects with its error.
 */
export function channelRequests(url, ops, timeoutMs = 20000, onEvent = undefined) {
  const address = new URL(url);
  const token = address.searchParams.get('token') ?? '';
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => fail(new Error('the channel did not answer in time')), timeoutMs);
    let socket = null;
    const fail = (error) => {
      clearTimeout(timer);
      socket?.destroy();
      reject(error);
    };
    const upgrade = request({
      host: address.hostname,
      port: address.port,
      path: `/ipc?token=${encodeURIComponent(token)}`,
      headers: {
        Connection: 'Upgrade',
        Upgrade: 'websocket',
        'Sec-WebSocket-Version': '13',
        'Sec-WebSocket-Key': randomBytes(16).toString('base64'),
      },
    });
    upgrade.on('error', fail);
    upgrade.on('response', (response) => fail(new Error(`the channel refused the connection: ${response.statusCode}`)));
    upgrade.on('upgrade', (_response, upgraded, head) => {
      socket = upgraded;
      const results = [];
      let pending = Buffer.from(head);
      let message = [];
      const sendNext = () => {
        const op = ops[results.length];
        socket.write(textFrame(JSON.stringify({ id: results.length + 1, op: op.op, args: op.args ?? {} })));
      };
      const onMessage = (text) => {
        const reply = JSON.parse(text);
        if (reply.event) onEvent?.(reply);
        if (reply.id !== results.length + 1) return;
        if (!reply.ok) return fail(new Error(`${ops[results.length].op}: ${reply.error}`));
        results.push(reply.result);
        if (results.length < ops.length) return sendNext();
        clearTimeout(timer);
        socket.end(Buffer.from([0x88, 0x80, 0, 0, 0, 0]));
        resolve(results);
      };
      socket.on('error', fail);
      socket.on('data', (chunk) => {
        const { frames, rest } = takeFrames(Buffer.concat([pending, chunk]));
        pending = rest;
        for (const frame of frames) {
          if (frame.opcode === 0x8) return fail(new Error('the channel closed'));
          if (frame.opcode !== 0x1 && frame.opcode !== 0x0) continue;
          message.push(frame.payload);
          if (!frame.fin) continue;
          const text = Buffer.concat(message).toString('utf8');
          message = [];
          onMessage(text);
        }
      });
      if (ops.length === 0) {
        clearTimeout(timer);
        socket.end();
        return resolve(results);
      }
      sendNext();
    });
    upgrade.end();
  });
}
