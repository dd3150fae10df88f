#include "core/project_store.h"

#include <algorithm>

#include "core/calendar.h"
#include "core/toast_store.h"

namespace veltra {

ProjectStore::ProjectStore(StorageQueue& queue, const Clock& clock, TimerSource& timers,
                           ToastStore& toasts, ProjectStoreOptions options)
    : clock_(clock),
      makeId_(options.makeId ? std::move(options.makeId)
                             : IdGenerator([](std::size_t length) { return generateId(length); })),
      deviceZone_(options.deviceZone ? std::move(options.deviceZone)
                                     : std::function<std::string()>(deviceTimeZone)),
      detectedLanguage_(std::move(options.detectedLanguage)),
      seedEmptyWorkspace_(options.seedEmptyWorkspace),
      persistence_(queue, toasts, timers),
      buffered_(persistence_, timers),
      state_(std::make_shared<const StoreState>(StoreState::initial(detectedLanguage_))) {}

// Buffered documents are handed to the queue rather than dropped; the queue,
// which outlives the store, finishes them before it stops.
ProjectStore::~ProjectStore() { buffered_.flushPendingWrites(); }

void ProjectStore::commit(StoreState next) {
  const std::shared_ptr<const StoreState> before = state_;
  state_ = std::make_shared<const StoreState>(std::move(next));
  const std::shared_ptr<const StoreState> after = state_;
  observers_.notify(*before, *after);
}

void ProjectStore::bumpRemoteSyncTick() {
  StoreState next = draft();
  ++next.remoteSyncTick;
  commit(std::move(next));
}

void ProjectStore::flushPendingWrites(std::function<void()> done) {
  buffered_.flushPendingWrites(std::move(done));
}

bool ProjectStore::hasPendingWrite(const std::string& projectId) const {
  return buffered_.hasPendingWrite(projectId);
}

void ProjectStore::persistInBackground(std::string label, BackgroundPersistence::Write write) {
  persistence_.persistInBackground(std::move(label), std::move(write));
}

void ProjectStore::runAsUnit(const std::function<void()>& operation, UnitWrites writes,
                             StoredCallback stored) {
  const bool outermost = !persistence_.inUnit();
  if (outermost) persistence_.beginUnit();
  const std::size_t mark = persistence_.unitMark();
  const std::shared_ptr<const StoreState> before = state_;
  BufferedWrites::Snapshot buffered = buffered_.pending();
  try {
    operation();
    if (writes == UnitWrites::WithBuffered) buffered_.flushPendingWrites();
  } catch (...) {
    persistence_.dropUnitWritesAfter(mark);
    buffered_.restore(std::move(buffered));
    if (state_ != before) {
      const std::shared_ptr<const StoreState> undone = state_;
      state_ = before;
      observers_.notify(*undone, *before);
    }
    if (outermost) persistence_.discardUnit();
    throw;
  }
  if (stored) persistence_.whenUnitStored(std::move(stored));
  if (outermost) persistence_.commitUnit();
}

void ProjectStore::settleWrites(std::function<void(const UnsavedWrites&)> done) {
  persistence_.settle(std::move(done));
}

std::string ProjectStore::zoneOf(const std::string& setting) const {
  return setting.empty() ? deviceZone_() : setting;
}

std::string ProjectStore::languageOf(const WorkspaceSettings& loaded) const {
  return loaded.language.empty() ? detectedLanguage_ : loaded.language;
}

void ProjectStore::persistMeta(const std::string& key, nlohmann::json value) {
  persistence_.persistInBackground(
      "setMeta:" + key,
      [key, value = std::move(value)](Repository& repository) { repository.setMeta(key, value); });
}

void ProjectStore::persistSetting(const std::string& key) {
  persistMeta(key, settingsMetaValue(state_->settings, key));
}

void ProjectStore::persistProjectOrder(const std::string& label) {
  persistence_.persistInBackground(label + ":reorderProjects",
                                   [ids = state_->liveProjectIds()](Repository& repository) {
                                     repository.reorderProjects(ids);
                                   });
}

void ProjectStore::persistFolderOrder(const std::string& label,
                                      const std::optional<std::string>& parentId) {
  std::vector<std::string> ids;
  for (const auto& folder : *state_->folders) {
    if (folder->parentId == parentId) ids.push_back(folder->id);
  }
  persistence_.persistInBackground(label + ":reorderFolders",
                                   [parentId, ids = std::move(ids)](Repository& repository) {
                                     repository.reorderFolders(parentId, ids);
                                   });
}

bool ProjectStore::leaveActiveProjectIfRemoved(StoreState& next,
                                               const std::vector<std::string>& removedIds) {
  const auto& active = next.settings.activeProjectId;
  if (!active || std::find(removedIds.begin(), removedIds.end(), *active) == removedIds.end()) {
    return false;
  }
  next.settings.activeProjectId.reset();
  next.settings.activeView = MainView::Dashboard;
  return true;
}

void ProjectStore::persistLeftActiveProject() {
  persistSetting("activeProjectId");
  persistSetting("activeView");
}

}  // namespace veltra
