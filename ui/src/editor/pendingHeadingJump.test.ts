import { Schema } from '@tiptap/pm/model';
import { describe, expect, it } from 'vitest';
import { headingPosition } from './pendingHeadingJump';

// Only the node types the walk cares about.
const schema = new Schema({
  nodes: {
    doc: { content: 'block+' },
    paragraph: { group: 'block', content: 'inline*' },
    heading: { group: 'block', content: 'inline*', attrs: { level: { default: 1 } } },
    blockquote: { group: 'block', content: 'block+' },
    text: { group: 'inline' },
  },
});

const heading = (text: string) => ({ type: 'heading', attrs: { level: 2 }, content: text ? [{ type: 'text', text }] : undefined });
const paragraph = (text: string) => ({ type: 'paragraph', content: [{ type: 'text', text }] });

describe('headingPosition', () => {
  it('counts only headings with text, in document order, also inside other blocks', () => {
    const doc = schema.nodeFromJSON({
      type: 'doc',
      content: [
        heading('Intro'),
        paragraph('text'),
        heading(''),
        heading('   '),
        { type: 'blockquote', content: [heading('Quoted')] },
        heading('Last'),
      ],
    });
    const textAt = (occurrence: number) => {
      const pos = headingPosition(doc, occurrence);
      return pos === null ? null : doc.nodeAt(pos)?.textContent;
    };
    expect(textAt(0)).toBe('Intro');
    expect(textAt(1)).toBe('Quoted');
    expect(textAt(2)).toBe('Last');
    expect(textAt(3)).toBeNull();
  });
});
