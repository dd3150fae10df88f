#pragma once

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/background_persistence.h"
#include "core/buffered_writes.h"
#include "core/clock.h"
#include "core/entities.h"
#include "core/generate_id.h"
#include "core/json_text.h"
#include "core/repository.h"
#include "core/store_state.h"
#include "core/subscription.h"
#include "core/task_rules.h"

namespace veltra {

class StorageQueue;
class ToastStore;

enum class FolderDeleteMode { Cascade, Detach };
enum class OnboardingTour { Basic, Advanced };

// One project to create with `addProjectsWithContent`.
struct ProjectContentItem {
  std::string title;
  JsonText content;  // document JSON, taken unchanged
};

// One subtask of `decomposeTask`.
struct SubtaskItem {
  std::string text;
  std::optional<Millis> dueDate;
  std::optional<bool> dueHasTime;
  TaskPriority priority = TaskPriority::Medium;
};

struct ProjectStoreOptions {
  // Language used when none is stored ("en" or "ru").
  std::string detectedLanguage = "en";
  // Source of new ids; generateId when empty.
  IdGenerator makeId;
  // The device's IANA zone; deviceTimeZone() when empty.
  std::function<std::string()> deviceZone;
  // Runs initSeedData after a load that found no live project (as a first start needs).
  bool seedEmptyWorkspace = true;
};

// The workspace's single in-memory source of truth, owned by the engine
// thread. Every operation changes memory synchronously, notifies observers
// once, then writes storage in the background (never waiting for it). Unknown
// ids change nothing. All members must be called on the engine thread; storage
// completions arrive there through the storage queue's executor.
class ProjectStore {
 public:
  using Observer = std::function<void(const StoreState& before, const StoreState& after)>;

  // `queue`, `clock`, `timers` and `toasts` must outlive the store.
  ProjectStore(StorageQueue& queue, const Clock& clock, TimerSource& timers, ToastStore& toasts,
               ProjectStoreOptions options = {});
  // Hands pending document writes to the queue.
  ~ProjectStore();
  ProjectStore(const ProjectStore&) = delete;
  ProjectStore& operator=(const ProjectStore&) = delete;

  const StoreState& state() const { return *state_; }
  // The current state as a value that stays valid after later changes.
  std::shared_ptr<const StoreState> snapshot() const { return state_; }
  // The IANA zone in which days, "today" and date-only due dates are counted:
  // the `timezone` setting, or the device zone while it is empty.
  std::string workspaceZone() const { return zoneOf(state_->settings.timezone); }
  // `observer` runs once after every operation that changed the state.
  Subscription subscribe(Observer observer) { return observers_.subscribe(std::move(observer)); }

  // ---- Start-up and sync (project_store_loading.cpp) ----
  // Loads the workspace once; a call during a load joins it, a call after a
  // successful load completes at once. On failure `hydrationError` is set.
  void hydrate(std::function<void()> done = {});
  // Takes in what a sync pull wrote to storage; device-local settings and a
  // project being typed in stay. `done` gets the load error, if any.
  void applyRemoteSync(std::function<void(std::exception_ptr error)> done = {});
  // Seeds the seven sample projects when there is no live project.
  void initSeedData();
  // Tells open editors of the active project to reload it.
  void bumpRemoteSyncTick();

  // ---- The whole workspace at once (project_store_replace.cpp) ----
  using StorageJob = BackgroundPersistence::StorageJob;
  using ErrorDone = std::function<void(std::exception_ptr error)>;
  // Runs `read` on the storage thread once every change made so far, buffered
  // documents included, has been handed to storage.
  void readStorage(StorageJob read, ErrorDone done);
  // Replaces the workspace: buffered documents are handed over, `replace`
  // runs on the storage thread (it must leave storage as it was when it
  // throws), then the stored workspace is loaded and becomes the state, and
  // open editors reload. Changes made while it runs are dropped when it
  // succeeds and kept when it fails. One replacement at a time: a second one
  // fails at once. `done` gets the error that stopped it, if any.
  void replaceWorkspace(StorageJob replace, ErrorDone done);

  const Clock& clock() const { return clock_; }
  // The device's IANA zone.
  std::string deviceZone() const { return deviceZone_(); }

  // ---- Buffered document writes ----
  void flushPendingWrites(std::function<void()> done = {});
  bool hasPendingWrite(const std::string& projectId) const;
  // Starts a storage write without waiting; failures are logged and toasted.
  void persistInBackground(std::string label, BackgroundPersistence::Write write);

  // ---- Units of work ----
  // Runs `operation` (one request) as one unit: the writes it starts reach
  // the database in one transaction. If it throws, the state, the buffered
  // writes and storage are left as before the call and the exception goes on
  // to the caller. With `UnitWrites::WithBuffered` the document and canvas
  // writes buffered so far join the unit, and `stored` (optional) hears when
  // the unit is in the database, or why not. Units nest: an inner unit that
  // throws is undone alone, and everything is written when the outer ends.
  enum class UnitWrites { Own, WithBuffered };
  void runAsUnit(const std::function<void()>& operation, UnitWrites writes = UnitWrites::Own,
                 StoredCallback stored = {});
  // Tries the waiting writes once more and reports what is still not stored.
  void settleWrites(std::function<void(const UnsavedWrites&)> done);
  const UnsavedWrites& unsavedWrites() const { return persistence_.unsaved(); }

  // ---- Projects (project_store_projects.cpp) ----
  // Creates a project at the root and makes it active; returns its id.
  std::string addProject(const std::string& name, ProjectKind kind = ProjectKind::Text);
  // Creates text projects (in a new root folder when `folderName` is given);
  // returns the last one's id, or nullopt for no items.
  std::optional<std::string> addProjectsWithContent(
      const std::vector<ProjectContentItem>& items,
      const std::optional<std::string>& folderName = std::nullopt);
  void renameProject(const std::string& projectId, const std::string& name);
  // Moves a live project to the trash.
  void deleteProject(const std::string& projectId);
  void setActiveProject(const std::optional<std::string>& projectId);
  void updateProjectContent(const std::string& projectId, JsonText document);
  void updateProjectCanvas(const std::string& projectId, JsonText canvas);
  void setProjectTextColor(const std::string& projectId, const std::optional<std::string>& color);
  void setProjectFillColor(const std::string& projectId, const std::optional<std::string>& color);
  // Each given status gets its colour; a null or empty colour removes it.
  void setProjectStatusColors(const std::string& projectId,
                              const std::map<TaskStatus, std::optional<std::string>>& colors);
  // The daily note of `isoDate` (YYYY-MM-DD), created when missing; returns its
  // id ("daily-" + date). A text that is not such a date creates nothing.
  std::string ensureDailyNote(const std::string& isoDate);
  void moveProjectToFolder(const std::string& projectId,
                           const std::optional<std::string>& folderId);
  void reorderProjectsInFolder(const std::optional<std::string>& folderId,
                               const std::vector<std::string>& orderedIds);

  // ---- Folders (project_store_folders.cpp) ----
  // Returns the new folder's id.
  std::string addFolder(const std::string& name,
                        const std::optional<std::string>& parentId = std::nullopt);
  void renameFolder(const std::string& folderId, const std::string& name);
  void deleteFolder(const std::string& folderId, FolderDeleteMode mode);
  void toggleFolder(const std::string& folderId);
  void ensureFolderPathOpen(const std::optional<std::string>& folderId);
  void moveFolderToFolder(const std::string& folderId, const std::optional<std::string>& parentId);
  void reorderFolders(const std::optional<std::string>& parentId,
                      const std::vector<std::string>& orderedIds);

  // ---- Trash (project_store_trash.cpp) ----
  void restoreProject(const std::string& projectId);
  void restoreFolder(const std::string& folderId);
  void permanentlyDeleteProject(const std::string& projectId);
  void permanentlyDeleteFolder(const std::string& folderId);
  void emptyTrash();

  // ---- Tasks (project_store_tasks.cpp, project_store_task_moves.cpp) ----
  // Appends a new task record for a span the caller already marked; returns `taskId`.
  std::string addTask(const std::string& projectId, const std::string& taskId,
                      const std::string& text, const std::string& markId);
  void toggleTask(const std::string& projectId, const std::string& taskId);
  void updateTaskDetails(const std::string& projectId, const std::string& taskId,
                         const TaskPatch& patch);
  void massUpdateTasks(const std::string& projectId, const std::vector<std::string>& taskIds,
                       const TaskPatch& patch);
  void reorderTasks(const std::string& projectId, const std::vector<std::string>& orderedIds);
  void deleteTask(const std::string& projectId, const std::string& taskId);
  void restoreTask(const std::string& projectId, const Task& task);
  // Moves the task and its marked text from a project that is not open.
  void moveTaskToProject(const std::string& sourceId, const std::string& taskId,
                         const std::string& targetId);
  // Moves the record; the editor already took the span out of the open source.
  // `fragment` is an array of inline nodes (empty: the task's text, marked).
  void moveTaskRecordAndAppend(const std::string& sourceId, const std::string& taskId,
                               const std::string& targetId, const nlohmann::json& fragment);
  // Turns the task into a new active project; returns its id or nullopt.
  std::optional<std::string> convertTaskToProject(const std::string& projectId,
                                                  const std::string& taskId);
  void decomposeTask(const std::string& projectId, const std::string& parentTaskId,
                     const std::vector<SubtaskItem>& items);

  // ---- Settings (project_store_settings.cpp) ----
  void setActiveView(MainView view);
  void setTheme(Theme theme);
  void setLanguage(const std::string& code);
  // A page in a browser prefers `code` (its browser's languages decided it).
  // While no language was chosen, the workspace follows the first such page
  // of this run instead of the engine's environment. Nothing is stored.
  void adoptBrowserLanguage(const std::string& code);
  // Re-anchors every due date to the new zone (empty = the device zone).
  void setTimezone(const std::string& zone);
  void setTaskPanelCollapsed(bool collapsed);
  void setShowTaskContext(bool show);
  void setPushEnabled(bool enabled);
  void setCanvasSnap(bool snap);
  // Partial records merged into the current one; the whole result is stored.
  void setNotificationSettings(const nlohmann::json& partial);
  void setMcpSettings(const nlohmann::json& partial);
  void setColors(const nlohmann::json& partial);
  void setAllTasksViewSettings(const nlohmann::json& partial);
  void setOnboardingDone(OnboardingTour tour);

  // The source of the store's new ids, for rules that make records outside
  // the store (pasted canvas nodes).
  const IdGenerator& idGenerator() const { return makeId_; }

 private:
  // Swaps in `next` and notifies observers once.
  void commit(StoreState next);
  // Copy of the current state to build the next one from.
  StoreState draft() const { return *state_; }
  Millis now() const { return clock_.nowMs(); }
  std::string newId() const { return makeId_(kDefaultIdLength); }
  // The zone a setting stands for (empty = the device zone).
  std::string zoneOf(const std::string& setting) const;
  // The stored language when set, else the detected one.
  std::string languageOf(const WorkspaceSettings& loaded) const;

  void persistMeta(const std::string& key, nlohmann::json value);
  void persistSetting(const std::string& key);
  void persistProjectOrder(const std::string& label);
  void persistFolderOrder(const std::string& label, const std::optional<std::string>& parentId);
  // Clears the active project and shows the dashboard when the active project
  // is among `removedIds`; true when it did.
  bool leaveActiveProjectIfRemoved(StoreState& next, const std::vector<std::string>& removedIds);
  void persistLeftActiveProject();
  // Applies `edit` to a copy of the live project `projectId` and commits the
  // copy when `edit` returns true; false when the project is not live or
  // nothing changed.
  bool editLiveProject(const std::string& projectId, const std::function<bool(Project&)>& edit);
  // Changes one task of a live project (the task's and the project's
  // `updatedAt` follow) and stores the task with `upsertTask`.
  void editLiveTask(const std::string& label, const std::string& projectId,
                    const std::string& taskId, const std::function<void(Task&, Millis)>& change);
  // Changes the workspace settings and stores the setting `key`.
  void changeSetting(const std::string& key, const std::function<void(WorkspaceSettings&)>& change);
  // Changes fields of a live project that are stored with `updateProjectMeta`
  // (`patchOf` picks them from the changed project); unknown ids change nothing.
  void changeProjectMeta(const std::string& label, const std::string& projectId,
                         const std::function<void(Project&)>& change,
                         const std::function<void(const Project&, ProjectMetaPatch&)>& patchOf);

  void finishHydrate(const LoadedWorkspace& loaded, std::exception_ptr error);
  void finishRemoteSync(const LoadedWorkspace& loaded);
  // Makes a loaded workspace the state (as a start-up does), seeding an
  // empty one; `reloadEditors` tells open editors to reload.
  void takeInWorkspace(const LoadedWorkspace& loaded, bool reloadEditors);

  const Clock& clock_;
  IdGenerator makeId_;
  std::function<std::string()> deviceZone_;
  std::string detectedLanguage_;
  // Whether the language in the state is a stored choice, not a detection.
  bool languageChosen_ = false;
  bool browserLanguageAdopted_ = false;
  bool seedEmptyWorkspace_;
  BackgroundPersistence persistence_;
  BufferedWrites buffered_;
  std::shared_ptr<const StoreState> state_;
  ObserverList<const StoreState&, const StoreState&> observers_;
  bool hydrating_ = false;
  std::vector<std::function<void()>> hydrateWaiters_;
};

}  // namespace veltra
