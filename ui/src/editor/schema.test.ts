// Every document the engine produces (tests/fixtures/documents) must load into
// the editor's schema unchanged: valid, and serialised back to the same JSON.
import { getSchema } from '@tiptap/core';
import { Node } from '@tiptap/pm/model';
import { describe, expect, it } from 'vitest';
import { buildExtensions } from './extensions';

const fixtures = import.meta.glob<{ default: unknown }>('../../../tests/fixtures/documents/*.json', { eager: true });
const schema = getSchema(buildExtensions());

describe('engine documents in the editor schema', () => {
  const entries = Object.entries(fixtures);

  it('has fixtures to check', () => {
    expect(entries.length).toBeGreaterThan(0);
  });

  it.each(entries.map(([path, module]) => [path.split('/').pop() ?? path, module.default]))(
    '%s loads unchanged',
    (_name, json) => {
      const doc = Node.fromJSON(schema, json);
      doc.check();
      expect(doc.toJSON()).toEqual(json);
    },
  );

  it('lists marks in the engine order', () => {
    expect(Object.keys(schema.marks)).toEqual([
      'link',
      'textStyle',
      'bold',
      'italic',
      'strike',
      'code',
      'taskHighlight',
      'highlight',
      'underline',
    ]);
  });
});
