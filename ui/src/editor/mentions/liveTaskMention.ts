// Mention chips in the visible editor: "@" and the task's current text with a
// status dot, struck through when done, opening the task on click; a broken
// chip (muted, dashed, "Task deleted") when no project holds the task. Chips
// redraw whenever the workspace changes, and their stored labels follow the
// task's text.
import type { Node as PMNode } from '@tiptap/pm/model';
import type { NodeView } from '@tiptap/pm/view';
import { TaskMention } from '../nodes/taskMention';
import type { MentionHost } from './mentionHost';
import { mentionLabelPlugin } from './mentionLabels';
import './mentions.css';

export interface LiveTaskMentionOptions {
  /** Absent without a visible editor: chips then render as their stored HTML. */
  host: MentionHost | null;
}

function attrText(node: PMNode, name: string): string | null {
  const value = node.attrs[name] as unknown;
  return typeof value === 'string' ? value : null;
}

/** What a chip shows for `node` with the workspace as `host` sees it. */
export function chipLook(node: PMNode, host: MentionHost) {
  const taskId = attrText(node, 'taskId');
  const label = attrText(node, 'label') ?? '';
  const found = taskId ? host.findTask(taskId) : null;
  if (!found) return { broken: true, text: `@${label}`, color: null, done: false, found: null };
  const text = found.task.text.trim() || label;
  return {
    broken: false,
    text: `@${text}`,
    color: host.statusColor(found.project.id, found.task.status),
    done: found.task.status === 'done',
    found,
  };
}

class TaskMentionChip implements NodeView {
  readonly dom: HTMLSpanElement;
  private readonly dot: HTMLSpanElement;
  private readonly label: HTMLSpanElement;
  private readonly unsubscribe: () => void;

  constructor(
    private node: PMNode,
    private readonly host: MentionHost,
  ) {
    this.dom = document.createElement('span');
    this.dom.className = 'task-mention';
    this.dom.setAttribute('data-task-mention', '');
    this.dom.contentEditable = 'false';
    this.dot = document.createElement('span');
    this.dot.className = 'task-mention-dot';
    this.label = document.createElement('span');
    this.label.className = 'task-mention-label';
    this.dom.append(this.dot, this.label);
    this.dom.addEventListener('click', this.handleClick);
    this.unsubscribe = host.subscribe(this.draw);
    this.draw();
  }

  private readonly draw = (): void => {
    const look = chipLook(this.node, this.host);
    const taskId = attrText(this.node, 'taskId');
    if (taskId) this.dom.setAttribute('data-task-id', taskId);
    else this.dom.removeAttribute('data-task-id');
    this.dom.setAttribute('data-label', attrText(this.node, 'label') ?? '');
    this.dom.toggleAttribute('data-broken', look.broken);
    this.dom.classList.toggle('is-done', look.done);
    if (look.broken) this.dom.title = this.host.text('mentions.deleted');
    else this.dom.removeAttribute('title');
    this.dot.style.background = look.color ?? '';
    if (this.label.textContent !== look.text) this.label.textContent = look.text;
  };

  private readonly handleClick = (event: MouseEvent): void => {
    const look = chipLook(this.node, this.host);
    if (!look.found) return;
    event.preventDefault();
    this.host.openTask(look.found.project.id, look.found.task.id);
  };

  update(node: PMNode): boolean {
    if (node.type !== this.node.type) return false;
    this.node = node;
    this.draw();
    return true;
  }

  ignoreMutation(): boolean {
    return true;
  }

  destroy(): void {
    this.unsubscribe();
    this.dom.removeEventListener('click', this.handleClick);
  }
}

export const LiveTaskMention = TaskMention.extend<LiveTaskMentionOptions>({
  addOptions() {
    return { host: null };
  },

  addProseMirrorPlugins() {
    const host = this.options.host;
    return host ? [mentionLabelPlugin(host)] : [];
  },

  addNodeView() {
    const host = this.options.host;
    if (!host) return null;
    return ({ node }) => new TaskMentionChip(node, host);
  },
});
