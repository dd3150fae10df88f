/*
 * Runs one named command on the workspace in a data directory, whether or not an engine already
 * has it open. runWorkspaceCommand tries to lock the directory: if it succeeds, the stores are
 * built and run in this process until their writes are settled; if the lock is busy, the request
 * goes over HTTP to the running engine. The outcome is a ToolResult, or a string saying why none
 * could be had, and commandFailureCode turns it into an exit code.
 */
#include "host/workspace_command.h"

#include <iostream>

#include <boost/asio/post.hpp>

#include "bridge/assistant_bridge.h"
#include "bridge/bridge_client.h"
#include "bridge/workspace_tool_documents.h"
#include "cloud/auth_store.h"
#include "cloud/sync_engine.h"
#include "core/build_info.h"
#include "core/project_store.h"
#include "core/storage_queue.h"
#include "core/system_clock.h"
#include "core/toast_store.h"
#include "host/data_directory.h"
#include "host/engine_control.h"
#include "host/engine_loop.h"
#include "host/host_commands.h"
#include "host/system_languages.h"
#include "host/workspace_loading.h"
#include "i18n/localization.h"
#include "import_export/chat_import.h"

namespace veltra {

namespace {

std::variant<ToolResult, std::string> resultFromText(const std::string& text) {
  // With exceptions off, malformed text gives a discarded value, which is not an object and so
  // meets the same error as a wrong shape. The ordered type keeps the result's keys in the order
  // they were sent.
  const auto json = nlohmann::ordered_json::parse(text, nullptr, false);
  if (!json.is_object() || !json.contains("ok") || !json["ok"].is_boolean()) {
    return "unexpected answer from the running engine: " + text;
  }
  if (json["ok"].get<bool>()) {
    // A bare {"ok":true} counts as success with a null result. Likewise, a failure without an
    // error text becomes "failed".
    return ToolResult::success(json.contains("result") ? json["result"] : nlohmann::ordered_json());
  }
  return ToolResult::failure(json.contains("error") && json["error"].is_string()
                                 ? json["error"].get<std::string>()
                                 : std::string("failed"));
}

std::variant<ToolResult, std::string> runInRunningEngine(const std::filesystem::path& dataDir,
                                                         const std::string& name,
                                                         const nlohmann::json& args) {
  // The lock is busy at this point, so a missing runtime file means that something holds the
  // directory but gives no port or secret to call it with.
  const auto endpoint = readRuntimeFile(dataDir);
  if (!endpoint) {
    return "Veltra is already running with the data directory " + dataDir.string() +
           " and cannot be reached from the command line";
  }
  const nlohmann::json body = {{"name", name}, {"args", args}};
  // Long commands get their own limit, because the 20 seconds for the others could end the wait
  // while the work is still going on.
  const std::chrono::milliseconds wait =
      isLongCommand(name) ? std::chrono::milliseconds(kLongCommandWait) : std::chrono::seconds(20);
  const auto reply = callProvenBridge(endpoint->port, {"POST", "/mcp/tool", endpoint->secret, body.dump(), wait});
  if (const auto* error = std::get_if<std::string>(&reply)) {
    return "cannot reach the running engine: " + *error;
  }
  const auto& answer = std::get<HttpReply>(reply);
  if (answer.status != 200) {
    return "the running engine refused the request (HTTP " + std::to_string(answer.status) +
           "): " + answer.body;
  }
  return resultFromText(answer.body);
}

ToolResult runInThisProcess(const std::filesystem::path& dataDir, const std::string& name,
                            const nlohmann::json& args, const ChatImporter::Progress& progress) {
  // The loop is declared first because the objects below take its context or executor. Locals are
  // destroyed in reverse order, so it also outlives them.
  EngineLoop loop;
  AsioTimerSource timers(loop.context());
  SystemClock clock;
  StorageQueue storage(dataDir / kDatabaseFileName, loop.executor(), clock);
  ToastStore toasts(timers);
  ProjectStoreOptions options;
  options.detectedLanguage = detectLanguage(systemPreferredLanguages(processEnvironment()));
  ProjectStore store(storage, clock, timers, toasts, options);
  AssistantBridge bridge(store, loop.executor(), workspaceToolDocuments());
  ChatImporter chats(store, loop.executor());
  const CloudConfig cloud = resolveCloudConfig(builtCloudConfig(), processEnvironment());
  AuthStore account(cloud, storage, clock, timers, loop.executor());
  SyncEngine sync(cloud, account, storage, store, clock, timers, loop.executor());

  // This text is returned when loading fails, since finish then runs without any answer having
  // replaced it.
  ToolResult result = ToolResult::failure("the workspace could not be loaded");
  // Ends the run in a fixed order: flush pending writes, wait until they settle, report what was
  // not saved, drain storage, stop the loop. Each path must come here, because the loop is stopped
  // nowhere else and join would go on waiting. The captures by reference hold because this
  // function does not return before join does.
  const auto finish = [&] {
    // Whatever could not be written is said before this process ends.
    store.flushPendingWrites([&] {
      store.settleWrites([&](const UnsavedWrites& unsaved) {
        if (!unsaved.empty()) {
          reportUnsavedWrites(unsaved);
          // Only a success is overwritten. A command that had already failed keeps its own error,
          // which says more about the cause.
          if (result.ok)
            result = ToolResult::failure("the change could not be saved: " + unsaved.reason);
        }
        storage.drain();  // jobs posted straight to storage (a backup) end first
        loop.stop();
      });
    });
  };
  // post only queues the work, so loading and the command run on the loop and not on the calling
  // thread.
  boost::asio::post(loop.context(), [&] {
    hydrateAndSeed(store, [&] {
      if (!store.state().hydrated) return finish();
      runCommandLineRequest(
          store, bridge, chats, {&account, &sync}, name, args,
          [&](const ToolResult& answer) {
            result = answer;
            finish();
          },
          progress);
    });
  });
  loop.start();
  // The result is read only after this, when no handler can still be writing to it.
  loop.join();
  return result;
}

}  // namespace

// Prints the error for failures only and returns 0 without output on success, so a caller can
// leave early on any nonzero code. 1 means a failed result, 2 that there was no result.
int commandFailureCode(std::string_view command, const std::variant<ToolResult, std::string>& outcome) {
  if (const auto* error = std::get_if<std::string>(&outcome)) {
    std::cerr << command << ": " << *error << "\n";
    return 2;
  }
  const auto& result = std::get<ToolResult>(outcome);
  if (result.ok) return 0;
  std::cerr << command << ": " << result.error << "\n";
  return 1;
}

std::variant<ToolResult, std::string> runWorkspaceCommand(
    const std::optional<std::string>& dataDirFlag, const std::string& name,
    const nlohmann::json& args, std::function<void(std::size_t done, std::size_t total)> progress) {
  const auto dataDir = resolveDataDirectory(dataDirFlag, processEnvironment(),
                                             std::string(build_info::appIdentifier()));
  if (!dataDir) return std::string("no data directory: pass --data-dir or set VELTRA_DATA_DIR");
  // The directory has to exist before a lock can be taken in it.
  if (auto error = ensureDataDirectory(*dataDir)) return *error;
  // `locked` lives until this function returns, so the lock is held for as long as
  // runInThisProcess works on the database.
  auto locked = DataDirectoryLock::tryAcquire(*dataDir);
  if (std::holds_alternative<DataDirectoryLock::Busy>(locked)) {
    return runInRunningEngine(*dataDir, name, args);
  }
  // Not lockable at all (a read-only filesystem, say): that is the reason to give.
  if (auto* error = std::get_if<std::string>(&locked)) return std::move(*error);
  // Progress is reported only on this path; a request sent to a running engine returns just its
  // final answer.
  return runInThisProcess(*dataDir, name, args, progress);
}

}  // namespace veltra
