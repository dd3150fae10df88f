// Channel types of the view queries and of the store operations the views
// call. The engine filters, sorts, groups and labels; the views draw rows.
import type { DueLabel, TaskPriority, TaskStatus } from '../engine/protocol';

export type { DueLabel };

export type ViewMode = 'default' | 'compact' | 'kanban' | 'timeline' | 'dueBuckets' | 'focus' | 'table' | 'cards';
export type SortField = 'createdAt' | 'dueDate' | 'status' | 'priority' | 'project';
export type SortDirection = 'asc' | 'desc';
export type TableField = 'status' | 'priority' | 'text' | 'project' | 'dueDate' | 'createdAt';

export interface AllTasksFilters {
  statusFilter: Record<TaskStatus, boolean>;
  priorityFilter: Record<TaskPriority, boolean>;
  projectFilter: string[];
  /** null stands for "No folder". */
  folderFilter: (string | null)[];
  dailyVisible: boolean;
  sort: { field: SortField; direction: SortDirection };
  searchQuery: string;
}


/** One task as the views draw it, its labels made by the engine. */
export interface ViewRow {
  id: string;
  projectId: string;
  projectName: string;
  accent: string;
  text: string;
  status: TaskStatus;
  priority: TaskPriority;
  /** The colours the engine draws the task's status and priority in. */
  statusColor: string;
  priorityColor: string;
  dueDate: number | null;
  dueHasTime: boolean;
  /** The due date's day in the workspace's zone. */
  dueDay: string | null;
  createdAt: number;
  completedAt: number | null;
  context?: string;
  due: DueLabel | null;
  created: string;
}

export interface RowColumn {
  count: number;
  rows: ViewRow[];
}

export interface AllTasksArgs {
  mode: ViewMode;
  filters: AllTasksFilters;
  departing: string[];
  openedAt: number;
  offset?: number;
  limit?: number;
  droppedOnDone?: Record<string, TaskStatus>;
  position?: number;
  tableSort?: { field: TableField; direction: SortDirection };
}

export interface AllTasksResult {
  /** Every task of the live projects. */
  total: number;
  /** The tasks that pass the filters. */
  filtered: number;
  /** What the mode shows of them (the timeline leaves some out). */
  shown: number;
  filtersDefault: boolean;
  offset?: number;
  rows?: ViewRow[];
  position?: number;
  columns?: (RowColumn & {
    status?: TaskStatus;
    id?: string;
    kind?: 'noDate' | 'overdue' | 'day';
    title?: string;
    date?: string;
    dayLabel?: string;
    weekday?: string;
    isToday?: boolean;
  })[];
  buckets?: (RowColumn & { key: string; color: string; title: string })[];
}

export interface DashboardResult {
  openedAt: number;
  greeting: string;
  dateLine: string;
  total: number;
  done: number;
  active: number;
  overdue: number;
  dueThisWeek: number;
  percent: number;
  progressText: string;
  doneTile: { value: number; label: string };
  projectsTotal: string;
  deadlines: (ViewRow & { label: string })[];
  projects: { id: string; name: string; color: string; done: number; total: number; ringColor: string; tasksText: string; label: string }[];
}

export interface TrashRow {
  kind: 'project' | 'folder';
  id: string;
  name: string;
  depth: number;
  deletedAt: number;
  meta: string;
  confirmTitle: string;
  confirmMessage: string;
}

export interface TrashResult {
  rows: TrashRow[];
  emptyConfirmTitle: string;
  emptyConfirmMessage: string;
}

export interface SubtaskItem {
  text: string;
  priority: TaskPriority;
  dueDate: number | null;
}

declare module '../engine/protocol' {
  interface OpTable {
    'query.allTasks': { args: AllTasksArgs; result: AllTasksResult };
    'query.dashboard': { args: { openedAt?: number }; result: DashboardResult };
    'query.decompose': { args: Record<string, never>; result: { overdue: ViewRow[]; soon: ViewRow[] } };
    'query.trash': { args: Record<string, never>; result: TrashResult };
    setAllTasksViewSettings: { args: { partial: { viewMode?: ViewMode } }; result: null };
    moveTaskToProject: { args: { sourceId: string; taskId: string; targetId: string }; result: null };
    decomposeTask: { args: { projectId: string; parentTaskId: string; items: SubtaskItem[] }; result: null };
    restoreProject: { args: { projectId: string }; result: null };
    restoreFolder: { args: { folderId: string }; result: null };
    permanentlyDeleteProject: { args: { projectId: string }; result: null };
    permanentlyDeleteFolder: { args: { folderId: string }; result: null };
    emptyTrash: { args: Record<string, never>; result: null };
  }
}
