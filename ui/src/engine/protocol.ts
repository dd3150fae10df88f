// Wire types of the engine channel: records, the state snapshot and patches,
// every operation and query with its argument and result types, and the
// messages in both directions. The one place these shapes are written down.

export type TaskStatus = 'not_started' | 'in_progress' | 'done';
export type TaskPriority = 'low' | 'medium' | 'high';
export type ProjectKind = 'text' | 'canvas';
export type MainView = 'project' | 'dashboard' | 'allTasks' | 'trash' | 'decompose';
export type Theme = 'system' | 'dark' | 'light';
export type FolderDeleteMode = 'cascade' | 'detach';

export interface Task {
  id: string;
  text: string;
  markId: string;
  status: TaskStatus;
  priority: TaskPriority;
  dueDate: number | null;
  dueHasTime?: boolean;
  createdAt: number;
  completedAt: number | null;
  updatedAt?: number;
}

export type StatusColors = Partial<Record<TaskStatus, string>>;

export interface Project {
  id: string;
  name: string;
  kind?: ProjectKind;
  folderId: string | null;
  textColor: string | null;
  fillColor: string | null;
  /** The default colour the engine picks from the id, for a project without `textColor`. */
  accentColor: string;
  statusColors?: StatusColors | null;
  dateKey?: string;
  tasks: Task[];
  createdAt: number;
  updatedAt: number;
  deletedAt?: number | null;
}

export interface Folder {
  id: string;
  name: string;
  isOpen: boolean;
  parentId: string | null;
  createdAt: number;
  updatedAt?: number;
  deletedAt?: number | null;
}

export interface ColorSettings {
  status: Record<TaskStatus, string | null>;
  priority: Record<TaskPriority, string | null>;
  overdue: string | null;
}

export interface ColorSettingsPatch {
  status?: Partial<Record<TaskStatus, string | null>>;
  priority?: Partial<Record<TaskPriority, string | null>>;
  overdue?: string | null;
}

export interface WorkspaceSettings {
  activeProjectId: string | null;
  activeView: MainView;
  theme: Theme;
  language: string;
  timezone: string;
  taskPanelCollapsed: boolean;
  showTaskContext: boolean;
  colors: ColorSettings;
  pushEnabled: boolean;
  canvasSnap: boolean;
  onboardingBasicDone: boolean;
  onboardingAdvancedDone: boolean;
  allTasksViewSettings?: Record<string, unknown>;
  notifications?: { enabled: boolean; offsets: string[] };
  /** The bridge token itself is not broadcast; `query.mcpAccess` answers it. */
  mcp?: { enabled: boolean; port: number; hasToken: boolean };
}

export interface Snapshot {
  projects: Project[];
  folders: Folder[];
  trashedProjects: Project[];
  trashedFolders: Folder[];
  settings: WorkspaceSettings;
  remoteSyncTick: number;
  hydrated: boolean;
  hydrationError: boolean;
}

export interface ListPatch<T> {
  upsert?: T[];
  remove?: string[];
  order?: string[];
}

export interface Patch {
  projects?: ListPatch<Project>;
  folders?: ListPatch<Folder>;
  trashedProjects?: ListPatch<Project>;
  trashedFolders?: ListPatch<Folder>;
  settings?: WorkspaceSettings;
  remoteSyncTick?: number;
  hydrated?: boolean;
  hydrationError?: boolean;
}

export interface Toast {
  id: number;
  /** English text. */
  message: string;
  tone: 'error' | 'info';
  /** Interface text to show instead, in the window's language. */
  key?: string;
}

/** A task's due label as the engine words and colours it. */
export interface DueLabel {
  text: string;
  color: string;
  isUrgent: boolean;
}

/** A row of a "Move to" list: a folder with its depth in the tree. */
export interface FolderMoveTarget {
  id: string;
  name: string;
  depth: number;
}

export interface FolderContentCounts {
  projectCount: number;
  subfolderCount: number;
}

export interface TimeZoneList {
  zones: string[];
  device: string;
}

/** The assistant-bridge settings with the token and the client configuration block. */
export interface McpAccess {
  enabled: boolean;
  port: number;
  token: string;
  clientConfig: string;
}

export type SearchKind = 'project' | 'heading' | 'task' | 'text' | 'folder';

/** One hit of `query.search`; `labelRanges` are [start, end) in UTF-16 code units of `label`. */
export interface SearchHit {
  kind: SearchKind;
  key: string;
  title: string;
  score: number;
  label: string;
  labelRanges: [number, number][];
  subtitle?: string;
  projectId?: string;
  taskId?: string;
  folderId?: string;
  heading?: string;
  headingOcc?: number;
}

export interface SearchGroup {
  kind: SearchKind;
  hits: SearchHit[];
}

export interface TaskDetailsPatch {
  status?: TaskStatus;
  priority?: TaskPriority;
  dueDate?: number | null;
  dueHasTime?: boolean;
  text?: string;
}

/** Every operation and query: its argument object and its result. */
export interface OpTable {
  hydrate: { args: Record<string, never>; result: null };
  flushPendingWrites: { args: Record<string, never>; result: null };
  showToast: { args: { message: string; tone: 'error' | 'info' }; result: null };
  dismissToast: { args: { id: number }; result: null };
  'query.snapshot': { args: Record<string, never>; result: Snapshot & { version: number } };

  setActiveView: { args: { view: MainView }; result: null };
  setActiveProject: { args: { projectId: string | null }; result: null };
  setTheme: { args: { theme: Theme }; result: null };
  setLanguage: { args: { language: string }; result: null };
  setTimezone: { args: { timezone: string }; result: null };
  setTaskPanelCollapsed: { args: { collapsed: boolean }; result: null };
  setShowTaskContext: { args: { show: boolean }; result: null };
  setCanvasSnap: { args: { snap: boolean }; result: null };
  /** Merged into the stored reminder settings: only the members given change. */
  setNotificationSettings: { args: { partial: Partial<{ enabled: boolean; offsets: string[] }> }; result: null };
  adoptBrowserLanguages: { args: { languages: string[] }; result: string };
  /** Merged into the stored colours: only the members given change (null = the built-in colour). */
  setColors: { args: { partial: ColorSettingsPatch }; result: null };

  addProject: { args: { name: string; kind: ProjectKind }; result: string };
  renameProject: { args: { projectId: string; name: string }; result: null };
  deleteProject: { args: { projectId: string }; result: null };
  setProjectTextColor: { args: { projectId: string; color: string | null }; result: null };
  setProjectFillColor: { args: { projectId: string; color: string | null }; result: null };
  /** Each status given gets its colour; null removes the project's own colour. */
  setProjectStatusColors: { args: { projectId: string; colors: Partial<Record<TaskStatus, string | null>> }; result: null };
  ensureDailyNote: { args: { date: string }; result: string };
  moveProjectToFolder: { args: { projectId: string; folderId: string | null }; result: null };
  reorderProjectsInFolder: { args: { folderId: string | null; orderedIds: string[] }; result: null };

  addFolder: { args: { name: string; parentId: string | null }; result: string };
  renameFolder: { args: { folderId: string; name: string }; result: null };
  deleteFolder: { args: { folderId: string; mode: FolderDeleteMode }; result: null };
  toggleFolder: { args: { folderId: string }; result: null };
  ensureFolderPathOpen: { args: { folderId: string | null }; result: null };
  moveFolderToFolder: { args: { folderId: string; parentId: string | null }; result: null };
  reorderFolders: { args: { parentId: string | null; orderedIds: string[] }; result: null };

  updateTaskDetails: {
    args: { projectId: string; taskId: string; patch: TaskDetailsPatch };
    result: null;
  };

  'query.folderContentCounts': { args: { folderId: string }; result: FolderContentCounts };
  'query.isDeepFolderPlacement': { args: { parentId: string | null }; result: boolean };
  'query.folderDescendants': { args: { folderId: string }; result: string[] };
  'query.folderMoveTargets': { args: { folderId: string | null }; result: FolderMoveTarget[] };
  'query.timeZones': { args: Record<string, never>; result: TimeZoneList };
  'query.today': { args: Record<string, never>; result: string };
  'query.addDaysToIsoDate': { args: { date: string; days: number }; result: string };
  'query.dailyNotesWithContent': { args: Record<string, never>; result: string[] };
  'query.decomposeCount': { args: Record<string, never>; result: number };
  'query.search': { args: { query: string; kinds?: SearchKind[]; limit?: number }; result: SearchGroup[] };

  'mcp.toggle': { args: Record<string, never>; result: null };
  'mcp.regenerateToken': { args: Record<string, never>; result: null };
  'mcp.setPort': { args: { port: number | null }; result: null };
  'query.mcpAccess': { args: Record<string, never>; result: McpAccess };
}

export type OpName = keyof OpTable;
export type OpArgs<K extends OpName> = OpTable[K]['args'];
export type OpResult<K extends OpName> = OpTable[K]['result'];

export interface RequestMessage<K extends OpName = OpName> {
  id: number;
  op: K;
  args: OpArgs<K>;
}

export type ResponseMessage =
  | { id: number; ok: true; result: unknown }
  | { id: number; ok: false; error: string };

export type EventMessage =
  | { event: 'state'; version: number; snapshot: Snapshot }
  | { event: 'state'; version: number; patch: Patch }
  | { event: 'toast'; toast: Toast }
  | { event: 'toastDismissed'; id: number }
  | { event: 'account'; account: AccountState; sync?: SyncState | null }
  | ReminderEvent
  | OpenTaskEvent
  | DocumentEvent
  | ProgressEvent;

/** The cloud account as the engine tells every page of it (see docs/channel.md); never a token. */
export interface AccountState {
  /** The run has a backend key; without one there is no account at all. */
  configured: boolean;
  status: 'signed-out' | 'authenticating' | 'signed-in';
  userId: string | null;
  email: string | null;
  /** The text under `account.err` of the last failed sign-in or sign-up. */
  lastError: AccountErrorKey | null;
  /** Signed up; the address must be confirmed before signing in. */
  awaitingConfirmation: boolean;
}

/** The workspace's mirror in the cloud while an account is signed in. */
export interface SyncState {
  status: 'idle' | 'syncing' | 'offline' | 'error';
  lastSyncedAt: number | null;
  /** The time of day of the last sync in the workspace's zone ("14:05"), made by the engine. */
  lastSyncedTime: string | null;
  lastError: string | null;
}

export type AccountErrorKey = 'invalidCredentials' | 'emailInUse' | 'weakPassword' | 'network' | 'notConfigured' | 'generic';

/** How far a long op of this page got (see docs/channel.md). */
export interface ProgressEvent {
  event: 'progress';
  op: string;
  done: number;
  total: number;
}

/** A due-date reminder the engine could not show on the desktop (see docs/channel.md). */
export interface ReminderEvent {
  event: 'reminder';
  title: string;
  body: string;
  taskId: string;
  projectId: string;
  tag: string;
}

/** The user clicked a reminder on the desktop: the pages go to its task (see docs/channel.md). */
export interface OpenTaskEvent {
  event: 'openTask';
  projectId: string;
  taskId: string;
}

/** What the engine tells the pages that have a text project open (see docs/channel.md). */
export type DocumentEvent =
  | { event: 'document.steps'; projectId: string; from: number; steps: unknown[]; clientIds: string[] }
  | { event: 'document.saved'; projectId: string; version: number }
  | { event: 'document.reset'; projectId: string };

export type IncomingMessage = ResponseMessage | EventMessage;
