// The text project's editor: the document of one project, loaded from the
// engine and saved back; task spans styled by their task's status.
import { EditorContent, useEditor } from '@tiptap/react';
import { useEffect, useMemo, useRef } from 'react';
import { useEngine, useWorkspace } from '../engine/hooks';
import type { Task } from '../engine/protocol';
import { useT } from '../i18n';
import { setActiveTask } from './activeTask';
import { DocumentSession } from './documentSession';
import { takeEditorFocus } from './pendingFocus';
import { buildExtensions } from './extensions';
import { engineImageHost } from './images/storeImage';
import { registerOpenEditor } from './openEditors';
import { createMentionHost } from './mentions/mentionHost';
import { usePendingHeadingJump } from './pendingHeadingJump';
import { followRoute, scrollParentOf } from './taskJump';
import { taskStatusStyleText } from './taskStatusStyles';
import { ProjectActionsMenu } from './projectActions/ProjectActionsMenu';
import { useLineGutter } from './selection/useLineGutter';
import { TableToolbar } from './tables/TableToolbar';
import type { TaskHost } from './tasks/taskHighlight';
import { createTaskKeysHost } from './tasks/taskKeysHost';
import { SelectionToolbar } from './toolbar/SelectionToolbar';
import './TextEditor.css';

const kStatusStyleId = 'veltra-task-completed';
/** The address is followed this long after the document is shown. */
const kRouteDelayMs = 50;

function sameTasks(a: readonly Task[], b: readonly Task[]): boolean {
  return a.length === b.length && a.every((task, index) => task === b[index]);
}

/** Keeps the style element that colours spans by status in step with the project's tasks. */
function useTaskStatusStyles(tasks: readonly Task[]): void {
  useEffect(() => {
    let element = document.getElementById(kStatusStyleId);
    if (!element) {
      element = document.createElement('style');
      element.id = kStatusStyleId;
      document.head.appendChild(element);
    }
    element.textContent = taskStatusStyleText(tasks);
  }, [tasks]);
  useEffect(() => () => document.getElementById(kStatusStyleId)?.remove(), []);
}

export interface TextEditorProps {
  projectId: string;
  /** A click on a task span; by default it becomes the task panel's active task. */
  onTaskClick?: (taskId: string) => void;
}

/** Mount with `key={projectId}`: one editor session per open project. */
export function TextEditor({ projectId, onTaskClick }: TextEditorProps) {
  const client = useEngine();
  const { t } = useT();
  const session = useRef<DocumentSession | null>(null);
  const holder = useRef<HTMLDivElement | null>(null);
  const tasks = useWorkspace(
    (state) => state.projects.find((project) => project.id === projectId)?.tasks ?? [],
    sameTasks,
  );
  const remoteSyncTick = useWorkspace((state) => state.remoteSyncTick);
  useTaskStatusStyles(tasks);

  const host = useMemo<TaskHost>(
    () => ({
      createTask: (taskId, markId, text) => {
        void client.request('addTask', { projectId, taskId, text, markId });
      },
      hasActiveProject: () => true,
      taskExists: (taskId) =>
        [...client.state.projects, ...client.state.trashedProjects].some((project) =>
          project.tasks.some((task) => task.id === taskId),
        ),
      notePasted: (taskId, fromTaskId) => session.current?.notePasted(taskId, fromTaskId),
    }),
    [client, projectId],
  );

  const editor = useEditor(
    {
      extensions: buildExtensions({
        host,
        mentions: createMentionHost(client),
        taskKeys: createTaskKeysHost(client, projectId),
        images: engineImageHost(client),
        text: (key, params) => t(key, params),
      }),
      editorProps: { attributes: { class: 'editor-content', spellcheck: 'true' } },
      immediatelyRender: true,
    },
    [host],
  );

  const showPendingHeading = usePendingHeadingJump(editor, projectId);

  useEffect(() => {
    if (!editor) return;
    const current = new DocumentSession(editor, client, projectId, () => scrollParentOf(holder.current));
    session.current = current;
    const unregister = registerOpenEditor(projectId, editor);
    let routeTimer: ReturnType<typeof setTimeout> | undefined;
    let cancelled = false;
    void current.load(false).then(() => {
      if (!cancelled && takeEditorFocus(projectId)) editor.commands.focus('end');
      if (!cancelled)
        routeTimer = setTimeout(() => {
          followRoute(editor, projectId);
          showPendingHeading();
        }, kRouteDelayMs);
    });
    const onHashChange = () => followRoute(editor, projectId);
    window.addEventListener('hashchange', onHashChange);
    const flush = () => current.flush();
    const flushWhenHidden = () => {
      if (document.visibilityState === 'hidden') current.flush();
    };
    window.addEventListener('pagehide', flush);
    window.addEventListener('veltra:flush', flush);
    document.addEventListener('visibilitychange', flushWhenHidden);
    return () => {
      cancelled = true;
      clearTimeout(routeTimer);
      window.removeEventListener('hashchange', onHashChange);
      window.removeEventListener('pagehide', flush);
      window.removeEventListener('veltra:flush', flush);
      document.removeEventListener('visibilitychange', flushWhenHidden);
      current.dispose();
      unregister();
      session.current = null;
    };
  }, [editor, client, projectId, showPendingHeading]);

  // A remote change of the stored document reloads it, keeping the scroll offset.
  const seenTick = useRef(remoteSyncTick);
  useEffect(() => {
    if (remoteSyncTick <= seenTick.current) return;
    seenTick.current = remoteSyncTick;
    void session.current?.load(true);
  }, [remoteSyncTick]);

  const gutter = useLineGutter(editor);

  const handleClick = (event: React.MouseEvent) => {
    if (gutter.onClick(event)) return;
    const mark = (event.target as HTMLElement).closest('mark[data-task-id]');
    const taskId = mark?.getAttribute('data-task-id');
    if (!taskId) return;
    if (onTaskClick) onTaskClick(taskId);
    else setActiveTask(projectId, taskId);
  };

  return (
    <div
      className="text-editor"
      data-editor-project={projectId}
      data-tour="editor"
      ref={holder}
      onMouseDown={gutter.onMouseDown}
      onClick={handleClick}
    >
      <ProjectActionsMenu projectId={projectId} editor={editor} flush={() => session.current?.flush()} />
      <EditorContent editor={editor} />
      <SelectionToolbar editor={editor} projectId={projectId} />
      <TableToolbar editor={editor} holder={holder} />
    </div>
  );
}
