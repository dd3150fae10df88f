// Task input mode: after `startTaskInput`, what the user types up to the end
// of the block becomes a task when Enter, a click or leaving the editor
// commits it; Escape cancels.
import { Extension } from '@tiptap/core';
import { Plugin, PluginKey, type EditorState, type Transaction } from '@tiptap/pm/state';
import type { EditorView } from '@tiptap/pm/view';
import { generateId } from './ids';
import { noTaskHost, type TaskHost } from './taskHighlight';
import { kTaskHighlight } from './taskSpans';

interface InputState {
  active: boolean;
  anchor: number;
  typed: boolean;
}

type InputAction = { kind: 'start'; anchor: number } | { kind: 'stop' };

const kInactive: InputState = { active: false, anchor: 0, typed: false };
export const taskInputKey = new PluginKey<InputState>('taskInputMode');

declare module '@tiptap/core' {
  interface Commands<ReturnType> {
    taskInputMode: {
      /** Starts task input at the caret. */
      startTaskInput: () => ReturnType;
    };
  }
}

/** Ends task input; makes a task of the typed text when there is one. */
function commit(view: EditorView, host: TaskHost): void {
  const input = taskInputKey.getState(view.state);
  if (!input?.active) return;
  const { state } = view;
  const tr = state.tr.setMeta(taskInputKey, { kind: 'stop' } satisfies InputAction);
  const anchor = Math.min(Math.max(input.anchor, 0), state.doc.content.size);
  const $anchor = state.doc.resolve(anchor);
  const end = $anchor.parent.isTextblock ? $anchor.end() : anchor;
  const text = state.doc.textBetween(anchor, end, ' ').trim();
  if (input.typed && text && end > anchor) {
    const taskId = generateId();
    const markId = generateId();
    tr.addMark(anchor, end, state.schema.marks[kTaskHighlight].create({ taskId, markId }));
    view.dispatch(tr);
    host.createTask(taskId, markId, text);
    return;
  }
  view.dispatch(tr);
}

function isActive(state: EditorState): boolean {
  return taskInputKey.getState(state)?.active ?? false;
}

export const TaskInputMode = Extension.create<{ host: TaskHost }>({
  name: 'taskInputMode',

  addOptions() {
    return { host: noTaskHost };
  },

  addCommands() {
    return {
      startTaskInput:
        () =>
        ({ state, tr, dispatch }) => {
          if (dispatch) tr.setMeta(taskInputKey, { kind: 'start', anchor: state.selection.from } satisfies InputAction);
          return true;
        },
    };
  },

  addKeyboardShortcuts() {
    return {
      Enter: ({ editor }) => {
        if (isActive(editor.state)) commit(editor.view, this.options.host);
        return false;
      },
      Escape: ({ editor }) => {
        if (!isActive(editor.state)) return false;
        editor.view.dispatch(editor.state.tr.setMeta(taskInputKey, { kind: 'stop' } satisfies InputAction));
        return true;
      },
    };
  },

  addProseMirrorPlugins() {
    const host = this.options.host;
    return [
      new Plugin<InputState>({
        key: taskInputKey,
        state: {
          init: () => kInactive,
          apply: (tr: Transaction, value: InputState): InputState => {
            const action = tr.getMeta(taskInputKey) as InputAction | undefined;
            if (action?.kind === 'start') return { active: true, anchor: action.anchor, typed: false };
            if (action?.kind === 'stop') return kInactive;
            if (!value.active || !tr.docChanged) return value;
            // Text inserted at the anchor belongs to the task: the anchor stays left of it.
            return { active: true, anchor: tr.mapping.map(value.anchor, -1), typed: true };
          },
        },
        props: {
          handleClick: (view) => {
            commit(view, host);
            return false;
          },
          handleDOMEvents: {
            blur: (view) => {
              commit(view, host);
              return false;
            },
          },
        },
      }),
    ];
  },
});
