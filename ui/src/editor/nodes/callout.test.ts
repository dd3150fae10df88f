// The callout's icon is an attribute, never content: the HTML written for
// copying holds only the blocks, and the picker changes the attribute.
import { getSchema } from '@tiptap/core';
import type { Node as PMNode } from '@tiptap/pm/model';
import { EditorState } from '@tiptap/pm/state';
import { describe, expect, it } from 'vitest';
import { buildExtensions } from '../extensions';
import { calloutContentElement } from './callout';
import { calloutIconChange, kCalloutIcons } from './calloutIcons';

const schema = getSchema(buildExtensions());

function calloutDocument(emoji: string): PMNode {
  return schema.nodeFromJSON({
    type: 'doc',
    content: [
      { type: 'callout', attrs: { emoji }, content: [{ type: 'paragraph', content: [{ type: 'text', text: 'Hot' }] }] },
      { type: 'paragraph' },
    ],
  });
}

describe('callout', () => {
  it('writes its blocks straight into the element its parse rule reads', () => {
    const callout = calloutDocument('🔥').child(0);
    const spec = schema.nodes.callout.spec.toDOM?.(callout) as unknown;
    expect(spec).toEqual(['div', { 'data-emoji': '🔥', 'data-type': 'callout', class: 'editor-callout' }, 0]);
    expect(JSON.stringify(spec)).not.toContain('editor-callout-emoji');
    const rule = schema.nodes.callout.spec.parseDOM?.[0];
    expect(rule?.tag).toBe('div[data-type="callout"]');
    expect(typeof rule?.contentElement).toBe('function');
  });

  it('reads the blocks of HTML copied from older versions from their body', () => {
    const body = { className: 'editor-callout-body' };
    const element = { querySelector: (selector: string) => (selector.includes('editor-callout-body') ? body : null) };
    expect(calloutContentElement(element as unknown as HTMLElement)).toBe(body);
    const plain = { querySelector: () => null };
    expect(calloutContentElement(plain as unknown as HTMLElement)).toBe(plain);
  });

  it('offers eight icons and changes the icon of the callout chosen', () => {
    expect(kCalloutIcons).toEqual(['💡', '⚠️', '✅', '❌', '📌', '📝', '🔥', 'ℹ️']);
    const state = EditorState.create({ schema, doc: calloutDocument('💡') });
    const tr = calloutIconChange(state, 0, '⚠️');
    expect(tr?.doc.child(0).attrs.emoji).toBe('⚠️');
    expect(tr?.doc.child(0).textContent).toBe('Hot');
    expect(calloutIconChange(state, 0, '💡')).toBeNull();
    expect(calloutIconChange(state, 5, '⚠️')).toBeNull();
  });
});
