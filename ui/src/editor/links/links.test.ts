// What the link dialog stores for a typed address, which range it edits, and
// where a click on a link leads.
import { getSchema } from '@tiptap/core';
import { EditorState, TextSelection } from '@tiptap/pm/state';
import { describe, expect, it } from 'vitest';
import { buildExtensions } from '../extensions';
import { linkTarget, normalizeLinkAddress } from './linkAddress';
import { linkDialogRange } from './linkTools';

describe('link address', () => {
  it.each([
    ['example.com', 'https://example.com'],
    ['  example.com/a?b=1  ', 'https://example.com/a?b=1'],
    ['https://example.com', 'https://example.com'],
    ['HTTP://EXAMPLE.COM', 'HTTP://EXAMPLE.COM'],
    ['http://x.y', 'http://x.y'],
    ['mailto:me@x.y', 'mailto:me@x.y'],
    ['MAILTO:x@y.z', 'MAILTO:x@y.z'],
    // Only the web and mail schemes count; anything else is taken for a host name.
    ['ftp://files.x', 'https://ftp://files.x'],
    ['http:/x', 'https://http:/x'],
    ['', null],
    ['   ', null],
  ])('"%s" is stored as %s', (input, expected) => {
    expect(normalizeLinkAddress(input)).toBe(expected);
  });
});

describe('link target', () => {
  const base = 'http://127.0.0.1:4100/#/dashboard';
  it.each([
    ['#/project/p1', { kind: 'route', fragment: '#/project/p1' }],
    ['http://127.0.0.1:4100/#/project/p1/task/t1', { kind: 'route', fragment: '#/project/p1/task/t1' }],
    ['https://veltra.example/app/#/daily/2026-03-01', { kind: 'route', fragment: '#/daily/2026-03-01' }],
    ['http://127.0.0.1:4100/#notes', { kind: 'fragment', fragment: '#notes' }],
    ['/other', { kind: 'fragment', fragment: '' }],
    ['https://example.com/page', { kind: 'external', url: 'https://example.com/page' }],
    ['HTTP://Example.com', { kind: 'external', url: 'http://example.com/' }],
    ['MAILTO:x@y.z', { kind: 'external', url: 'mailto:x@y.z' }],
    ['javascript:alert(1)', { kind: 'none' }],
    ['ftp://files.example', { kind: 'none' }],
    ['http://[broken', { kind: 'none' }],
  ])('%s leads to %j', (href, expected) => {
    expect(linkTarget(href, base)).toEqual(expected);
  });
});

describe('link dialog range', () => {
  const schema = getSchema(buildExtensions());
  const link = (href: string) => [{ type: 'link', attrs: { href } }];
  // "see " + "docs" (linked) + " and more": positions 1..4, 5..8, 9..17.
  const doc = schema.nodeFromJSON({
    type: 'doc',
    content: [
      {
        type: 'paragraph',
        content: [
          { type: 'text', text: 'see ' },
          { type: 'text', text: 'docs', marks: link('https://docs.x') },
          { type: 'text', text: ' and more' },
        ],
      },
    ],
  });
  const at = (from: number, to = from) => EditorState.create({ doc, selection: TextSelection.create(doc, from, to) });

  it.each([
    // A selection touching the link grows over all of it.
    ['a selection ending at the link', 2, 5, null, false, { from: 2, to: 9, insert: false, href: 'https://docs.x' }],
    ['a selection inside the link', 6, 7, null, false, { from: 5, to: 9, insert: false, href: 'https://docs.x' }],
    ['a selection starting where the link ends', 9, 12, null, false, { from: 5, to: 12, insert: false, href: 'https://docs.x' }],
    ['a selection without a link', 11, 14, null, false, { from: 11, to: 14, insert: false, href: '' }],
    ['a caret inside the link', 7, 7, null, false, { from: 5, to: 9, insert: false, href: 'https://docs.x' }],
    ['a caret elsewhere, inserting', 13, 13, null, true, { from: 13, to: 13, insert: true, href: '' }],
    ['a caret elsewhere, with a last selection', 13, 13, { from: 10, to: 13 }, false, { from: 10, to: 13, insert: false, href: '' }],
    ['a caret elsewhere, nothing to link', 13, 13, null, false, null],
  ] as const)('%s', (_what, from, to, last, insert, expected) => {
    expect(linkDialogRange(at(from, to), last, insert)).toEqual(expected);
  });
});
