// An inline reference to a task, shown as "@" and the task's label.
import { Node, mergeAttributes } from '@tiptap/core';

export const TaskMention = Node.create({
  name: 'taskMention',
  group: 'inline',
  inline: true,
  atom: true,
  selectable: true,

  addAttributes() {
    return {
      taskId: {
        default: null,
        parseHTML: (element: HTMLElement) => element.getAttribute('data-task-id'),
        renderHTML: (attributes: { taskId?: string | null }) =>
          attributes.taskId ? { 'data-task-id': attributes.taskId } : {},
      },
      label: {
        default: null,
        parseHTML: (element: HTMLElement) => element.getAttribute('data-label'),
        renderHTML: (attributes: { label?: string | null }) =>
          attributes.label ? { 'data-label': attributes.label } : {},
      },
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
