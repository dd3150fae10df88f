// Start-up and shutdown of the engine, in serve and desktop mode.
#include <csignal>
#include <filesystem>
#include <iostream>
#include <memory>

#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>

#include "cloud/auth_store.h"
#include "cloud/sync_engine.h"
#include "core/build_info.h"
#include "core/generate_id.h"
#include "core/image_collection.h"
#include "core/image_store.h"
#include "core/project_store.h"
#include "core/storage_queue.h"
#include "core/system_clock.h"
#include "core/toast_store.h"
#include "documents/mention_labels.h"
#include "host/account_events.h"
#include "host/asset_source.h"
#include "host/bridge_services.h"
#include "host/channel_hub.h"
#include "host/channel_ops.h"
#include "host/channel_server.h"
#include "host/data_directory.h"
#include "host/desktop_window.h"
#include "host/engine_loop.h"
#include "host/executable_path.h"
#include "host/file_dialogs.h"
#include "host/host_options.h"
#include "host/process_relaunch.h"
#include "host/reminder_delivery.h"
#include "host/state_events.h"
#include "host/system_languages.h"
#include "host/update_settings.h"
#include "host/view_rows.h"
#include "host/workspace_loading.h"
#include "i18n/localization.h"
#include "shell/reminder_scanner.h"
#include "shell/updater.h"

namespace veltra {
namespace {

constexpr std::size_t kSessionTokenLength = 32;

std::unique_ptr<AssetSource> makeAssetSource(const HostOptions& options) {
  if (options.uiDir) return std::make_unique<DirectoryAssetSource>(*options.uiDir);
  return std::make_unique<EmbeddedAssetSource>();
}

// How one run of the engine ended.
struct EngineRun {
  int exitCode = 0;
  // Set when the page asked for a restart (after an update).
  std::optional<RelaunchRequest> relaunch;
};

EngineRun runEngine(const HostOptions& options) {
  // A relaunched engine keeps the address and token of the one it replaces.
  const std::optional<HandedOverSession> handedOver = takeHandedOverSession();
  const EnvironmentLookup environment = processEnvironment();
  const auto dataDir =
      resolveDataDirectory(options.dataDir, environment, std::string(build_info::appIdentifier()));
  if (!dataDir) {
    std::cerr << "veltra: no data directory: pass --data-dir or set VELTRA_DATA_DIR\n";
    return {1, {}};
  }
  if (auto error = ensureDataDirectory(*dataDir)) {
    std::cerr << "veltra: " << *error << "\n";
    return {1, {}};
  }
  auto locked = DataDirectoryLock::acquire(*dataDir);
  if (auto* message = std::get_if<std::string>(&locked)) {
    std::cerr << "veltra: " << *message << "\n";
    return {1, {}};
  }
  // Resolved now: once an update has replaced the file, the system names the
  // running program's file as deleted.
  const std::filesystem::path executable = runningExecutablePath();

  // Declaration order is teardown order in reverse: the loop outlives every
  // object whose timers or sockets live on its io_context.
  EngineLoop loop;
  AsioTimerSource timers(loop.context());
  SystemClock clock;
  StorageQueue storage(*dataDir / kDatabaseFileName, loop.executor(), clock);
  ImageStore images(storage, clock);
  ToastStore toasts(timers);
  ProjectStoreOptions storeOptions;
  storeOptions.detectedLanguage = detectLanguage(systemPreferredLanguages(environment));
  ProjectStore store(storage, clock, timers, toasts, storeOptions);
  // Stored mention labels follow their task's text.
  MentionLabelKeeper mentionLabels(store, loop.executor());
  // The assistant bridge (run from the `mcp` settings) and command-line access.
  // Chat import reads and fetches on a worker thread of its own.
  ChatImporter chats(store, loop.executor());
  // The cloud account: restored once the workspace is loaded; absent without a backend key.
  const CloudConfig cloud = resolveCloudConfig(builtCloudConfig(), environment);
  AuthStore account(cloud, storage, clock, timers, loop.executor());
  // The workspace's mirror in the cloud while the account is signed in.
  SyncEngine sync(cloud, account, storage, store, clock, timers, loop.executor());
  BridgeServices bridgeServices(store, loop.executor(), *dataDir, chats, &account, &sync);
  Updater updater(updaterSettings(environment, executable), loop.executor());

  std::unique_ptr<DesktopWindow> window;
  // The window comes later (it needs the server's address); ops ask for it.
  const EngineFileDialogs fileDialogs(
      [&window]() -> FileDialogs* { return window ? window->fileDialogs() : nullptr; },
      loop.executor());
  std::unique_ptr<ChannelServer> server;
  const auto toPages = [&server](const std::shared_ptr<const std::string>& text) {
    if (server) server->broadcast(text);
  };
  StatePublisher publisher(store, toasts, toPages);
  // Reminders: on the desktop through the notification service when the
  // session has one, else to the open pages. They start once the workspace is loaded.
  ReminderDelivery reminderDelivery(
      connectDesktopNotifications(std::string(build_info::productName())), toPages,
      // A clicked reminder raises the window and takes the pages to its task.
      [&loop, &server, &window](const std::string& projectId, const std::string& taskId) {
        boost::asio::post(loop.context(), [&server, &window, projectId, taskId] {
          if (window) window->present();
          if (server) server->broadcast(std::make_shared<const std::string>(openTaskEventJson(projectId, taskId)));
        });
      });
  std::unique_ptr<ReminderScanner> reminders;
  if (const auto dictionaries = loadEmbeddedDictionaries()) {
    reminders = std::make_unique<ReminderScanner>(
        store, timers, reminderDelivery, FiredReminderFile(*dataDir / kFiredRemindersFileName),
        *dictionaries);
  }
  // Set by app.relaunch; the shutdown then ends in a new run of the program.
  bool relaunchRequested = false;
  std::function<void()> shutdown;
  // A signal (a logout, a service manager) or a relaunch closes the window as
  // its close button does, so the page's last edits are sent before the doors
  // shut; the shutdown follows once the window is gone.
  const auto stop = [&] {
    if (window) {
      window->close();
    } else {
      shutdown();
    }
  };
  AppInfo appInfo = buildAppInfo(options.desktop);
  appInfo.updates = updater.configured();
  const OpTable ops = buildChannelOps(
      {store, toasts, clock, publisher, appInfo, &images, &fileDialogs, &mentionLabels, &bridgeServices.bridge(),
       &chats, &account, &sync, &updater, [&] {
         relaunchRequested = true;
         // Posted, so that the request's answer is queued before the doors shut.
         boost::asio::post(loop.context(), stop);
       }});
  AccountPublisher accountEvents(account, toPages);
  accountEvents.followSync(sync, store);
  ChannelHub hub(ops, publisher, &accountEvents);
  const std::unique_ptr<AssetSource> assets = makeAssetSource(options);
  const std::string token = handedOver ? handedOver->token : generateId(kSessionTokenLength);
  server = std::make_unique<ChannelServer>(loop.context(), token, *assets, hub);
  server->serveImages([&images](const std::string& hash, auto done) {
    images.loadImage(hash, std::move(done));
  });
  auto listened = server->listen(handedOver && options.port == 0 ? handedOver->port : options.port);
  if (listened && handedOver && options.port == 0) listened = server->listen(0);  // the old address is taken
  if (listened) {
    std::cerr << "veltra: " << *listened << "\n";
    return {1, {}};
  }
  const std::string origin = "http://127.0.0.1:" + std::to_string(server->port());

  if (options.desktop) {
    const std::string version(build_info::version());
    window = createDesktopWindow({.origin = origin,
                                  .url = origin + "/?token=" + token,
                                  .hostScript = hostObjectScript(token, version),
                                  .profileDirectory = (*dataDir / "webview").string()});
    if (!window) std::cerr << "[host] no display: running without a window\n";
  }

  // Shutdown, on the engine thread: stop every door through which edits
  // arrive (page channel, assistant bridge, command channel), write what is
  // buffered, try once more what the database refused and say what is still
  // unsaved, then end the loop (and the window).
  bool shuttingDown = false;
  int exitCode = 0;
  shutdown = [&] {
    if (std::exchange(shuttingDown, true)) return;
    server->close();
    bridgeServices.stop();
    store.flushPendingWrites([&] {
      store.settleWrites([&](const UnsavedWrites& unsaved) {
        if (!unsaved.empty()) {
          reportUnsavedWrites(unsaved);
          exitCode = 1;
        }
        loop.stop();
        if (window) window->quit();
      });
    });
  };
  boost::asio::signal_set signals(loop.context(), SIGINT, SIGTERM);
  signals.async_wait([&](const boost::system::error_code& error, int) {
    if (!error) stop();
  });

  const Millis startedAt = clock.nowMs();
  boost::asio::post(loop.context(), [&store, &storage, &reminders, &account, startedAt] {
    hydrateAndSeed(store, [&store, &storage, &reminders, &account, startedAt] {
      account.initAuth();
      if (reminders && store.state().hydrated) reminders->start();
      // Once per run, and only over a workspace that loaded: pictures no
      // project refers to any more leave the images table.
      if (store.state().hydrated) removeUnusedImages(storage, referencedImageHashes(store.state()), startedAt);
    });
  });
  std::cout << "Veltra data: " << std::filesystem::absolute(*dataDir).string() << "\n";
  if (window) {
    std::cout << "Veltra is running at " << origin << "/\n" << std::flush;
  } else {
    std::cout << "Veltra is running at " << origin << "/?token=" << token << "\n" << std::flush;
  }
  loop.start();

  if (window) {
    window->run();
    boost::asio::post(loop.context(), shutdown);
  }
  loop.join();
  std::cerr << "[host] stopped\n";
  if (!relaunchRequested) return {exitCode, {}};
  return {exitCode, RelaunchRequest{executable, std::filesystem::absolute(*dataDir), server->port(), token}};
}

}  // namespace

int runHost(const HostOptions& options) {
  const EngineRun run = runEngine(options);
  // Every thread and lock of the engine is gone: the new run starts clean.
  if (run.relaunch) {
    std::cerr << "[host] relaunching " << run.relaunch->executable.string() << "\n";
    const std::string failure = relaunchProcess(*run.relaunch);
    std::cerr << "veltra: could not relaunch: " << failure << "\n";
    return 1;
  }
  return run.exitCode;
}

}  // namespace veltra
