import { getSchema } from '@tiptap/core';
import { describe, expect, it } from 'vitest';
import type { Project, Task } from '../../engine/protocol';
import { buildExtensions } from '../extensions';
import type { MentionedTask } from './mentionHost';
import { changedTaskTexts, staleMentionLabels } from './mentionLabels';

const project = { id: 'p1' } as Project;
const entry = (id: string, text: string): [string, MentionedTask] => [id, { task: { id, text } as Task, project }];

describe('changedTaskTexts', () => {
  it('lists new and changed texts, trimmed, and leaves out unchanged, blank and removed tasks', () => {
    const same = entry('same', 'Same');
    const before = new Map([same, entry('renamed', 'Old'), entry('blanked', 'Was'), entry('gone', 'Gone')]);
    const after = new Map([same, entry('renamed', '  New  '), entry('blanked', '  '), entry('added', 'Added'), entry('retouched', 'x')]);
    after.set('same', { ...same[1], task: { ...same[1].task } });
    expect([...changedTaskTexts(before, after)]).toEqual([
      ['renamed', 'New'],
      ['added', 'Added'],
      ['retouched', 'x'],
    ]);
  });
});

describe('staleMentionLabels', () => {
  const schema = getSchema(buildExtensions());
  const mention = (taskId: string, label: string) => schema.nodes.taskMention.create({ taskId, label });
  const doc = schema.nodes.doc.create(null, [
    schema.nodes.paragraph.create(null, [schema.text('See '), mention('t1', 'Old'), schema.text(' and '), mention('t2', 'Kept')]),
    schema.nodes.blockquote.create(null, [schema.nodes.paragraph.create(null, [mention('t1', 'Old')])]),
    schema.nodes.paragraph.create(null, [mention('t3', 'Already new')]),
  ]);

  it('finds every mention of a renamed task, nested ones included, and skips labels already current', () => {
    const stale = staleMentionLabels(doc, new Map([['t1', 'New'], ['t3', 'Already new']]));
    expect(stale.map(({ label }) => label)).toEqual(['New', 'New']);
    for (const { pos } of stale) expect(doc.nodeAt(pos)?.attrs.taskId).toBe('t1');
  });

  it('finds nothing when no text changed', () => {
    expect(staleMentionLabels(doc, new Map())).toEqual([]);
  });
});
