// The stored label of a mention follows its task's text, so that saves,
// exports and a chip left broken by the task's deletion say what the user
// saw last.
import type { Node as PMNode } from '@tiptap/pm/model';
import { Plugin, PluginKey } from '@tiptap/pm/state';
import type { MentionHost, MentionedTask } from './mentionHost';

/** Trimmed new texts of the tasks that appeared or whose text changed between two task maps. */
export function changedTaskTexts(
  before: ReadonlyMap<string, MentionedTask>,
  after: ReadonlyMap<string, MentionedTask>,
): Map<string, string> {
  const changed = new Map<string, string>();
  for (const [id, { task }] of after) {
    const previous = before.get(id)?.task;
    if (previous === task || previous?.text === task.text) continue;
    const text = task.text.trim();
    if (text) changed.set(id, text);
  }
  return changed;
}

/** Positions and new labels of the mentions whose task has a new text in `texts`. */
export function staleMentionLabels(doc: PMNode, texts: ReadonlyMap<string, string>): { pos: number; label: string }[] {
  const stale: { pos: number; label: string }[] = [];
  if (texts.size === 0) return stale;
  doc.descendants((node, pos) => {
    if (node.type.name !== 'taskMention') return true;
    const text = texts.get(node.attrs.taskId as string);
    if (text !== undefined && text !== node.attrs.label) stale.push({ pos, label: text });
    return false;
  });
  return stale;
}

/** Rewrites, outside undo history, the labels of the open document's mentions whose task text changed. */
export function mentionLabelPlugin(host: MentionHost): Plugin {
  return new Plugin({
    key: new PluginKey('mentionLabels'),
    view(view) {
      let seen = host.allTasks();
      const unsubscribe = host.subscribe(() => {
        const now = host.allTasks();
        if (now === seen) return;
        const stale = staleMentionLabels(view.state.doc, changedTaskTexts(seen, now));
        seen = now;
        if (stale.length === 0) return;
        const tr = view.state.tr;
        for (const { pos, label } of stale) tr.setNodeAttribute(pos, 'label', label);
        view.dispatch(tr.setMeta('addToHistory', false));
      });
      return { destroy: unsubscribe };
    },
  });
}
