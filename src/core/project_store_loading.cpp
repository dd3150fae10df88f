/*
 * Fills the store from the repository: at first start, after a remote sync, and with seed projects
 * when the workspace is empty. Loads run through the persistence layer into a shared
 * LoadedWorkspace, and a completion handler then commits the result. Hydration takes over
 * everything loaded, while a remote sync merges it around the active project and some local
 * settings.
 */
#include <iostream>
#include <unordered_set>

#include "core/project_store.h"
#include "core/seed_data.h"
#include "core/store_lists.h"

namespace veltra {

namespace {

// An exception_ptr can be read only by rethrowing it. It must not be null, which the callers
// ensure by testing it first.
std::string describe(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& failure) {
    return failure.what();
  } catch (...) {
    return "unknown error";
  }
}

template <typename T>
std::shared_ptr<const ChunkedList<T>> shared(const std::vector<T>& list) {
  return std::make_shared<const ChunkedList<T>>(list);
}

// Documents compared as JSON values: stored text may be formatted differently.
bool sameJson(const JsonText& a, const JsonText& b) { return a == b || a.parse() == b.parse(); }

// Compares only the document bodies; names, colours and timestamps do not count. A canvas present
// on one side alone is a difference.
bool sameBodies(const Project& a, const Project& b) {
  if (!sameJson(a.content, b.content)) return false;
  if (a.canvas.has_value() != b.canvas.has_value()) return false;
  return !a.canvas || sameJson(*a.canvas, *b.canvas);
}

}  // namespace

// Concurrent calls share one load: three calls made while it runs lead to a single loadAll and
// three callbacks. Once hydrated, the callback runs at once, inside the call.
void ProjectStore::hydrate(std::function<void()> done) {
  if (state_->hydrated) {
    if (done) done();
    return;
  }
  // Queued before the check for a running load, so that a late caller is still notified.
  if (done) hydrateWaiters_.push_back(std::move(done));
  if (hydrating_) return;
  hydrating_ = true;
  // A failed load leaves the store unhydrated, so calling again retries; the old error flag is
  // cleared first.
  if (state_->hydrationError) {
    StoreState next = draft();
    next.hydrationError = false;
    commit(std::move(next));
  }
  // Both the load job and its completion hold this object, which keeps it alive between them.
  auto loaded = std::make_shared<LoadedWorkspace>();
  persistence_.run([loaded](Repository& repository) { *loaded = repository.loadAll(); },
                   [this, loaded](std::exception_ptr error) { finishHydrate(*loaded, error); });
}

void ProjectStore::finishHydrate(const LoadedWorkspace& loaded, std::exception_ptr error) {
  hydrating_ = false;
  // The waiters are moved out before they run, so one that calls hydrate again adds to a fresh
  // list and not to the one being iterated.
  std::vector<std::function<void()>> waiters = std::exchange(hydrateWaiters_, {});
  if (error) {
    std::cerr << "[store] hydrate failed: " << describe(error) << '\n';
    StoreState next = draft();
    next.hydrationError = true;
    commit(std::move(next));
  } else {
    takeInWorkspace(loaded, /*reloadEditors=*/false);
  }
  // Waiters run after a failure as well and receive no argument, so they must consult the state
  // for the outcome.
  for (auto& waiter : waiters) waiter();
}

// Replaces lists and settings wholesale. With reloadEditors set it also advances remoteSyncTick,
// the counter a remote sync raises when the active project's bodies changed.
void ProjectStore::takeInWorkspace(const LoadedWorkspace& loaded, bool reloadEditors) {
  StoreState next = draft();
  next.projects = shared(loaded.projects);
  next.folders = shared(loaded.folders);
  next.trashedProjects = shared(loaded.trashedProjects);
  next.trashedFolders = shared(loaded.trashedFolders);
  next.settings = loaded.settings;
  next.settings.language = languageOf(loaded.settings);
  // Read from the loaded settings, because the draft's language has just been replaced by the
  // result of languageOf.
  languageChosen_ = !loaded.settings.language.empty();
  // The configured zone is fixed at the first start.
  const bool fixZone = next.settings.timezone.empty();
  if (fixZone) next.settings.timezone = zoneOf("");
  next.hydrated = true;
  next.hydrationError = false;
  if (reloadEditors) ++next.remoteSyncTick;
  commit(std::move(next));
  if (fixZone) persistSetting("timezone");
  // Checks the state after the commit, so it sees the projects just loaded.
  if (seedEmptyWorkspace_ && state_->projects->empty()) initSeedData();
}

// On failure the state stays untouched and the error goes to the callback; on success the callback
// gets a null pointer.
void ProjectStore::applyRemoteSync(std::function<void(std::exception_ptr)> done) {
  auto loaded = std::make_shared<LoadedWorkspace>();
  persistence_.run([loaded](Repository& repository) { *loaded = repository.loadAll(); },
                   [this, loaded, done = std::move(done)](std::exception_ptr error) {
                     if (error) {
                       std::cerr << "[store] applyRemoteSync failed: " << describe(error) << '\n';
                     } else {
                       finishRemoteSync(*loaded);
                     }
                     if (done) done(error);
                   });
}

// Settings are copied field by field, so those not listed, such as activeProjectId and timezone,
// keep their local values.
void ProjectStore::finishRemoteSync(const LoadedWorkspace& loaded) {
  StoreState next = draft();
  std::vector<ProjectPtr> projects = loaded.projects;
  const auto& activeId = state_->settings.activeProjectId;
  const ProjectPtr active = activeId ? state_->findProject(*activeId) : nullptr;
  if (active) {
    const auto loadedIndex = indexOfId(projects, active->id);
    if (hasPendingWrite(active->id)) {
      // The user's unsaved typing wins over the pulled version.
      if (loadedIndex) {
        projects[*loadedIndex] = active;
      } else {
        projects.push_back(active);
      }
    } else if (loadedIndex) {
      // The pulled version stays in the list either way; the tick advances only if its bodies
      // differ from those in memory.
      if (!sameBodies(*active, *projects[*loadedIndex])) ++next.remoteSyncTick;
    } else {
      // A project missing from the pulled list is kept, so the active id still finds it.
      projects.push_back(active);
    }
  }
  next.projects = shared(projects);
  next.folders = shared(loaded.folders);
  next.trashedProjects = shared(loaded.trashedProjects);
  next.trashedFolders = shared(loaded.trashedFolders);

  const WorkspaceSettings& pulled = loaded.settings;
  WorkspaceSettings& settings = next.settings;
  settings.theme = pulled.theme;
  settings.language = languageOf(pulled);
  languageChosen_ = !pulled.language.empty();
  settings.allTasksViewSettings = pulled.allTasksViewSettings;
  settings.showTaskContext = pulled.showTaskContext;
  settings.colors = pulled.colors;
  settings.notifications = pulled.notifications;
  settings.canvasSnap = pulled.canvasSnap;
  settings.onboardingBasicDone = pulled.onboardingBasicDone;
  settings.onboardingAdvancedDone = pulled.onboardingAdvancedDone;
  commit(std::move(next));
}

// Does nothing if there are projects already. Otherwise the first seed becomes the active project,
// in memory and in storage.
void ProjectStore::initSeedData() {
  if (!state_->projects->empty()) return;
  std::vector<Project> seeds = buildSeedProjects(now());
  if (seeds.empty()) return;
  std::vector<ProjectPtr> projects;
  std::unordered_set<std::string> ids;
  for (const auto& project : seeds) {
    projects.push_back(std::make_shared<const Project>(project));
    ids.insert(project.id);
  }
  StoreState next = draft();
  next.projects = shared(projects);
  // A trashed project holding a seed id is overwritten in storage by the seed.
  next.trashedProjects = withoutIds(*next.trashedProjects, ids);
  next.settings.activeProjectId = seeds.front().id;
  commit(std::move(next));

  persistence_.persistInBackground("initSeedData",
                                   [seeds = std::move(seeds)](Repository& repository) {
                                     for (const auto& project : seeds)
                                       repository.upsertProject(project);
                                     repository.setMeta("activeProjectId", seeds.front().id);
                                   });
}

}  // namespace veltra
