#pragma once

#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>

#include <boost/asio/post.hpp>

#include "cloud/auth_store.h"
#include "core/fake_time.h"
#include "core/image_store.h"
#include "core/project_store.h"
#include "core/storage_queue.h"
#include "core/toast_store.h"
#include "cloud/sync_engine.h"
#include "host/account_events.h"
#include "host/asset_source.h"
#include "host/channel_hub.h"
#include "host/channel_ops.h"
#include "host/channel_server.h"
#include "host/engine_loop.h"
#include "host/file_dialogs.h"
#include "host/state_events.h"
#include "host/workspace_loading.h"
#include "import_export/chat_import.h"
#include "shell/updater.h"

namespace veltra::testing {

// A fresh directory, removed with its contents at the end.
class TempDirectory {
 public:
  TempDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "veltra-host-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// File dialogs that answer at once with what the test set: a path, or
// nullopt for a cancelled dialog. `present` false: no window, no dialogs.
class ScriptedFileDialogs final : public FileDialogs {
 public:
  bool present = true;
  std::optional<std::filesystem::path> answer;
  std::vector<FileDialogRequest> shown;

  void chooseSaveFile(FileDialogRequest request, FileChosen done) override {
    shown.push_back(std::move(request));
    done(answer);
  }
  void chooseOpenFile(FileDialogRequest request, FileChosen done) override {
    shown.push_back(std::move(request));
    done(answer);
  }
};

// The whole engine as `veltra serve` wires it, on a real engine thread, a
// real SQLite database in a temporary directory and a real loopback port,
// with a fixed clock. The workspace is loaded and seeded before the test runs.
class EngineHarness {
 public:
  static constexpr const char* kToken = "test-token-0123456789abcdefghijk";

  // `startFrom`, when given, is a database file copied in as the workspace.
  explicit EngineHarness(const std::filesystem::path& startFrom = {}, const ChannelLimits& limits = {})
      : storage_(databaseIn(directory_.path(), startFrom), loop_.executor(), clock_),
        timers_(loop_.context()),
        toasts_(timers_),
        store_(storage_, clock_, timers_, toasts_, storeOptions()),
        publisher_(store_, toasts_, [this](const std::shared_ptr<const std::string>& text) { toPages(text); }),
        ops_(buildChannelOps({.store = store_, .toasts = toasts_, .clock = clock_, .publisher = publisher_,
                              .app = buildAppInfo(false), .images = &images_, .fileDialogs = &engineDialogs_,
                              .chats = &chats_, .account = &account_, .sync = &sync_, .updater = &updater_,
                              .relaunch = {}})),
        hub_(ops_, publisher_),
        server_(std::make_unique<ChannelServer>(loop_.context(), kToken, assets_, hub_)) {
    server_->serveImages([this](const std::string& hash, auto done) {
      images_.loadImage(hash, std::move(done));
    });
    server_->setLimits(limits);
    if (auto error = server_->listen(0)) throw std::runtime_error(*error);
    loop_.start();
    auto loaded = std::make_shared<std::promise<void>>();
    onEngine([this, loaded] {
      hydrateAndSeed(store_, [loaded] { loaded->set_value(); });
      return 0;
    });
    loaded->get_future().wait();
  }

  ~EngineHarness() {
    onEngine([this] {
      server_->close();
      return 0;
    });
    storage_.drain();
    loop_.stop();
    loop_.join();
  }

  unsigned short port() const { return server_->port(); }
  std::string host() const { return "127.0.0.1:" + std::to_string(port()); }

  // Runs `work` on the engine thread and returns its result.
  template <typename Work>
  auto onEngine(Work work) -> decltype(work()) {
    std::packaged_task<decltype(work())()> task(std::move(work));
    auto result = task.get_future();
    boost::asio::post(loop_.context(), [&task] { task(); });
    return result.get();
  }

  ProjectStore& store() { return store_; }
  // Moves the engine's clock; requests after this see the new time.
  void setClock(Millis now) {
    onEngine([this, now] {
      clock_.set(now);
      return 0;
    });
  }
  // The op table the channel serves.
  const OpTable& ops() const { return ops_; }
  // Touch only on the engine thread (through onEngine) once requests run.
  ScriptedFileDialogs& dialogs() { return dialogs_; }

 private:
  void toPages(const std::shared_ptr<const std::string>& text) {
    if (server_) server_->broadcast(text);
  }
  static std::filesystem::path databaseIn(const std::filesystem::path& directory,
                                          const std::filesystem::path& startFrom) {
    auto database = directory / kDatabaseFileName;
    if (!startFrom.empty()) std::filesystem::copy_file(startFrom, database);
    return database;
  }
  static ProjectStoreOptions storeOptions() {
    ProjectStoreOptions options;
    options.deviceZone = [] { return std::string("Europe/Berlin"); };
    return options;
  }

  TempDirectory directory_;
  EngineLoop loop_;
  FakeClock clock_;
  StorageQueue storage_;
  AsioTimerSource timers_;
  ToastStore toasts_;
  ProjectStore store_;
  StatePublisher publisher_;
  ImageStore images_{storage_, clock_};
  ScriptedFileDialogs dialogs_;
  EngineFileDialogs engineDialogs_{
      [this]() -> FileDialogs* { return dialogs_.present ? &dialogs_ : nullptr; }, loop_.executor()};
  ChatImporter chats_{store_, loop_.executor()};
  // Without a backend key, as a build without cloud sync.
  AuthStore account_{CloudConfig{}, storage_, clock_, timers_, loop_.executor()};
  // Changes of the account reach the pages; a new connection is greeted with
  // the snapshot and toasts only, which the channel tests count on (the
  // greeting with the account is the end-to-end tests' to see).
  AccountPublisher accountEvents_{account_,
                                 [this](const std::shared_ptr<const std::string>& text) { toPages(text); }};
  SyncEngine sync_{CloudConfig{}, account_, storage_, store_, clock_, timers_, loop_.executor()};
  Updater updater_{UpdaterSettings{}, loop_.executor()};  // not configured
  OpTable ops_;
  ChannelHub hub_;
  EmbeddedAssetSource assets_;
  std::unique_ptr<ChannelServer> server_;
};

}  // namespace veltra::testing
