#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/clock.h"
#include "import_export/chat_input.h"
#include "import_export/chat_share_fetch.h"
#include "core/worker_thread.h"

namespace veltra {

class ProjectStore;

// Why an input gave nothing to import, as the interface text that says so.
enum class ChatImportFailure { ParseFailed, UrlForbidden, UrlFailed };

// "chatImport.parseFailed", "chatImport.urlForbidden", "chatImport.urlHint".
std::string_view chatFailureKey(ChatImportFailure failure);
// The English text of that key (for the command line).
std::string_view chatFailureMessage(ChatImportFailure failure);

using ChatThreads = std::shared_ptr<const std::vector<ChatThread>>;

struct ChatReadOutcome {
  std::optional<ChatImportFailure> failure;
  ChatInputKind kind = ChatInputKind::Unknown;
  std::string readId;  // names the threads for `import` while they are kept
  ChatThreads threads;  // at least one unless failed
};

struct ChatImportOutcome {
  std::optional<std::string> error;       // an unknown read or nothing selected
  std::vector<std::string> projectIds;    // in order; the last is active
  std::optional<std::string> folderId;
};

// Turns chat exports, shared pages and share links into text projects. The
// slow work (parsing, fetching, each thread's document) runs on a worker
// thread; the store is changed on the engine thread, in one operation. Every
// member and callback runs on the engine thread.
class ChatImporter {
 public:
  // `done` of an import is told how far it got: threads converted of all.
  using Progress = std::function<void(std::size_t converted, std::size_t total)>;

  // `store` must outlive the importer; `engine` runs work on the engine thread.
  ChatImporter(ProjectStore& store, Executor engine, ShareFetchPolicy policy = chatGptSharePolicy());
  ChatImporter(const ChatImporter&) = delete;
  ChatImporter& operator=(const ChatImporter&) = delete;

  // Classifies `text` and reads its threads; a share link is fetched (a
  // Claude one is refused at once). The last few reads are kept for `import`.
  void read(std::string text, std::function<void(ChatReadOutcome)> done);

  // Creates one project per selected thread of the read `readId` (indices in
  // the read's order; all when `selected` is nullopt), in a new root folder
  // named `folderName` or at the root when nullopt.
  void import(const std::string& readId, std::optional<std::vector<std::size_t>> selected,
              std::optional<std::string> folderName, Progress progress,
              std::function<void(ChatImportOutcome)> done);

  // `read` then `import` of every thread, into the folder named after the
  // first thread's service unless `intoRoot`. A read that failed is reported
  // as `failure` with nothing created.
  void importAll(std::string text, bool intoRoot, Progress progress,
                 std::function<void(std::optional<ChatImportFailure>, ChatImportOutcome)> done);

 private:
  struct KeptRead {
    std::string id;
    ChatThreads threads;
  };

  void keep(const std::string& id, ChatThreads threads);
  void finishRead(ChatInput input, std::function<void(ChatReadOutcome)> done);

  ProjectStore& store_;
  Executor engine_;
  ShareFetchPolicy policy_;
  std::deque<KeptRead> kept_;
  std::size_t nextRead_ = 1;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  WorkerThread worker_;  // last: joined before the rest goes
};

}  // namespace veltra
