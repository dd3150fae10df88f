// Writes a ChatGPT data export (conversations.json) of about the given size
// for measuring chat import: conversations of 20 messages in a linear
// mapping, each message a few Markdown paragraphs and a list.
//
//   node bench/chat_export_generator.mjs OUT.json [MEGABYTES=50]
import { createWriteStream } from 'node:fs';

const [out, megabytes = '50'] = process.argv.slice(2);
if (!out) {
  console.error('usage: chat_export_generator.mjs OUT.json [MEGABYTES]');
  process.exit(2);
}
const target = Number(megabytes) * 1024 * 1024;

function messageText(n) {
  const paragraph = `Paragraph ${n} with **bold** words, a [link](https://example.com/${n}) and \`code\`. `.repeat(4);
  return `${paragraph}\n\n${paragraph}\n\n- first point ${n}\n- second point ${n}\n- third point ${n}`;
}

function conversation(index) {
  const mapping = { root: { id: 'root', message: null, parent: null, children: ['m0'] } };
  for (let m = 0; m < 20; m += 1) {
    const id = `m${m}`;
    mapping[id] = {
      id,
      parent: m === 0 ? 'root' : `m${m - 1}`,
      children: m === 19 ? [] : [`m${m + 1}`],
      message: {
        author: { role: m % 2 === 0 ? 'user' : 'assistant' },
        create_time: 1700000000 + index * 100 + m,
        content: { content_type: 'text', parts: [messageText(index * 20 + m)] },
      },
    };
  }
  return { title: `Conversation ${index}`, create_time: 1700000000 + index * 100, current_node: 'm19', mapping };
}

const stream = createWriteStream(out);
let written = 0;
let index = 0;
stream.write('[');
while (written < target) {
  const text = (index > 0 ? ',' : '') + JSON.stringify(conversation(index));
  stream.write(text);
  written += text.length;
  index += 1;
}
stream.write(']\n');
stream.end(() => console.log(`${out}: ${index} conversations, ${(written / 1024 / 1024).toFixed(1)} MB`));
