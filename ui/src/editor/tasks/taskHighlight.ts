// The task mark and the plugins that keep task spans whole: healing after
// every change, the paste filter, Enter inside a span and Pin as task.
import { Extension, Mark, mergeAttributes } from '@tiptap/core';
import { Fragment, type Mark as PMMark, type MarkType, type Node as PMNode, Slice } from '@tiptap/pm/model';
import { type EditorState, Plugin, PluginKey, TextSelection, type Transaction } from '@tiptap/pm/state';
import { dataAttribute } from '../nodes/dataAttribute';
import { generateId } from './ids';
import { kLoadMeta, kTaskHighlight, taskMarkOf, taskRange, touchesTaskMarks } from './taskSpans';

/** What the task plugins need from the open project. */
export interface TaskHost {
  /** A span was just marked as a new task: create its record. */
  createTask(taskId: string, markId: string, text: string): void;
  /** Whether a project is open in the editor. */
  hasActiveProject(): boolean;
  /** Whether any project holds a task with this id. */
  taskExists(taskId: string): boolean;
  /** A pasted span got fresh ids in place of the task it was cut from. */
  notePasted(taskId: string, fromTaskId: string): void;
}

export const noTaskHost: TaskHost = {
  createTask: () => undefined,
  hasActiveProject: () => false,
  taskExists: () => false,
  notePasted: () => undefined,
};

declare module '@tiptap/core' {
  interface Commands<ReturnType> {
    taskHighlightKeys: {
      /** Makes a task of the text in `range` (else the selection). */
      pinAsTask: (range?: { from: number; to: number }) => ReturnType;
    };
  }
}

export const TaskHighlight = Mark.create({
  name: kTaskHighlight,
  inclusive: false,

  addAttributes() {
    return {
      taskId: dataAttribute('taskId', 'data-task-id'),
      markId: dataAttribute('markId', 'data-mark-id'),
    };
  },

  parseHTML() {
    return [{ tag: 'mark[data-task-id]' }, { tag: 'mark.task-highlight' }];
  },

  renderHTML({ HTMLAttributes }) {
    return ['mark', mergeAttributes(HTMLAttributes, { class: 'task-highlight' }), 0];
  },
});

interface MarkedNode {
  node: PMNode;
  pos: number;
  mark: PMMark;
  /** The text block holding the node, and where its content starts. */
  block: PMNode;
  blockStart: number;
}

/**
 * Each markId covers one contiguous run inside one text block: the run from
 * the group's first node to its last node in that block is marked whole, and
 * the group's marks in other blocks are removed. Runs after every change, so
 * it walks the document once and looks only inside the spans' own blocks.
 */
export function healTaskSpans(doc: PMNode, tr: Transaction, type: MarkType): boolean {
  const groups = new Map<string, MarkedNode[]>();
  doc.descendants((block, blockPos) => {
    if (!block.inlineContent) return true;
    const blockStart = blockPos + 1;
    block.forEach((node, offset) => {
      if (!node.isText) return;
      const mark = taskMarkOf(node.marks);
      const markId = mark?.attrs.markId as string | null | undefined;
      if (!mark || !markId) return;
      const item = { node, pos: blockStart + offset, mark, block, blockStart };
      const group = groups.get(markId);
      if (group) group.push(item);
      else groups.set(markId, [item]);
    });
    return false;
  });
  let changed = false;
  for (const group of groups.values()) {
    const first = group[0];
    const { block, blockStart } = first;
    const blockEnd = blockStart + block.content.size;
    let end = first.pos + first.node.nodeSize;
    for (const item of group) {
      if (item.block === block && item.blockStart === blockStart) end = Math.max(end, item.pos + item.node.nodeSize);
      else {
        tr.removeMark(item.pos, item.pos + item.node.nodeSize, item.mark);
        changed = true;
      }
    }
    end = Math.min(end, blockEnd);
    let whole = true;
    block.nodesBetween(first.pos - blockStart, end - blockStart, (node) => {
      if (node.isText && !first.mark.isInSet(node.marks)) whole = false;
      return !node.isText;
    });
    if (!whole) {
      tr.addMark(first.pos, end, type.create(first.mark.attrs));
      changed = true;
    }
  }
  return changed;
}

function mapTextNodes(fragment: Fragment, map: (node: PMNode) => PMNode): Fragment {
  const children: PMNode[] = [];
  fragment.forEach((child) => {
    children.push(child.isText ? map(child) : child.copy(mapTextNodes(child.content, map)));
  });
  return Fragment.fromArray(children);
}

/**
 * Pasted or dropped task text: a task that still exists (a copy) or that
 * cannot come back arrives as plain text; text of a task that is gone (a cut)
 * gets fresh ids, and the engine restores the kept record under them.
 */
export function filterPastedTasks(slice: Slice, type: MarkType, host: TaskHost): Slice {
  const decisions = new Map<string, PMMark | null>();
  let touched = false;
  const content = mapTextNodes(slice.content, (node) => {
    const mark = taskMarkOf(node.marks);
    const taskId = mark?.attrs.taskId as string | null | undefined;
    if (!mark || !taskId) return node;
    touched = true;
    let replacement = decisions.get(taskId);
    if (replacement === undefined) {
      if (!host.hasActiveProject() || host.taskExists(taskId)) replacement = null;
      else {
        replacement = type.create({ taskId: generateId(), markId: generateId() });
        host.notePasted(replacement.attrs.taskId as string, taskId);
      }
      decisions.set(taskId, replacement);
    }
    const rest = mark.removeFromSet(node.marks);
    return node.mark(replacement ? replacement.addToSet(rest) : rest);
  });
  return touched ? new Slice(content, slice.openStart, slice.openEnd) : slice;
}

export interface TaskHighlightKeysOptions {
  host: TaskHost;
}

const kHealKey = new PluginKey('taskHighlightHeal');

/**
 * The healing step after applied transactions. A whole walk runs when the
 * document before them is not known to be healed (a load, a new editor) or a
 * change touched task-marked text; a change that left it alone cannot break a
 * span, so typing elsewhere costs nothing here. Each editor keeps its own.
 */
export function createSpanHealer(): (
  transactions: readonly Transaction[],
  before: PMNode,
  state: EditorState,
) => Transaction | null {
  // Documents known to have every span whole; documents never change, so this never goes stale.
  const healed = new WeakSet<PMNode>();
  return (transactions, before, state) => {
    if (!transactions.some((tr) => tr.docChanged)) return null;
    if (transactions.some((tr) => tr.getMeta(kLoadMeta))) return null;
    if (healed.has(before) && !transactions.some(touchesTaskMarks)) {
      healed.add(state.doc);
      return null;
    }
    const tr = state.tr;
    if (healTaskSpans(state.doc, tr, state.schema.marks[kTaskHighlight])) return tr;
    healed.add(state.doc);
    return null;
  };
}
const kPasteKey = new PluginKey('taskHighlightPaste');

/** Keys, commands and plugins of task spans (kept apart from the mark so its rank stays put). */
export const TaskHighlightKeys = Extension.create<TaskHighlightKeysOptions>({
  name: 'taskHighlightKeys',
  priority: 1000,

  addOptions() {
    return { host: noTaskHost };
  },

  addCommands() {
    return {
      pinAsTask:
        (range) =>
        ({ state, tr, dispatch }) => {
          const from = range?.from ?? state.selection.from;
          const to = range?.to ?? state.selection.to;
          if (from >= to) return false;
          const text = state.doc.textBetween(from, to, ' ').trim();
          if (!text) return false;
          if (dispatch) {
            const taskId = generateId();
            const markId = generateId();
            tr.addMark(from, to, state.schema.marks[kTaskHighlight].create({ taskId, markId }));
            tr.setSelection(TextSelection.create(tr.doc, to));
            // The record is created once the marked document is in place.
            queueMicrotask(() => this.options.host.createTask(taskId, markId, text));
          }
          return true;
        },
    };
  },

  addKeyboardShortcuts() {
    return {
      'Mod-Shift-t': ({ editor }) => {
        const { from, to } = editor.state.selection;
        if (!editor.isFocused || !editor.state.doc.textBetween(from, to, ' ').trim()) return false;
        return editor.commands.pinAsTask();
      },
      Enter: ({ editor }) => {
        const { state } = editor;
        if (!state.selection.empty) return false;
        const mark = taskMarkOf(state.storedMarks ?? state.selection.$from.marks());
        const taskId = mark?.attrs.taskId as string | null | undefined;
        if (!taskId) return false;
        const range = taskRange(state.doc, taskId);
        if (!range || state.selection.from >= range.to) return false;
        return editor
          .chain()
          .command(({ tr }) => {
            tr.setSelection(TextSelection.create(tr.doc, range.to));
            return true;
          })
          .splitBlock()
          .run();
      },
    };
  },

  addProseMirrorPlugins() {
    const host = this.options.host;
    const heal = createSpanHealer();
    return [
      new Plugin({
        key: kHealKey,
        appendTransaction: (transactions, old, state) => heal(transactions, old.doc, state),
      }),
      new Plugin({
        key: kPasteKey,
        props: {
          transformPasted: (slice, view) => filterPastedTasks(slice, view.state.schema.marks[kTaskHighlight], host),
        },
      }),
    ];
  },
});
