// An inline reference to a task, shown as "@" and the task's label.
import { Node, mergeAttributes } from '@tiptap/core';
import { dataAttribute } from './dataAttribute';

export const TaskMention = Node.create({
  name: 'taskMention',
  group: 'inline',
  inline: true,
  atom: true,
  selectable: true,

  addAttributes() {
    return {
      taskId: dataAttribute('taskId', 'data-task-id'),
      label: dataAttribute('label', 'data-label'),
    };
  },

  parseHTML() {
    return [{ tag: 'span[data-task-mention]' }];
  },

  renderHTML({ node, HTMLAttributes }) {
    return [
      'span',
      mergeAttributes(HTMLAttributes, { 'data-task-mention': '', class: 'task-mention' }),
      `@${(node.attrs.label as string | null) ?? ''}`,
    ];
  },

  renderText({ node }) {
    return `@${(node.attrs.label as string | null) ?? ''}`;
  },
});
