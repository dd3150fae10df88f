/*
 * Reads chat text into threads and later turns chosen threads into projects, passing work between
 * a worker thread and the engine thread. `read` parses and fetches on the worker, then keeps the
 * threads under an id on the engine thread; `import` looks that id up, builds the documents on the
 * worker and adds them to the store back on the engine thread. The kept reads, the id counter and
 * the store are touched only there, so they need no lock. Tasks sent to the engine thread hold a
 * weak pointer to `alive_` and do nothing once the importer is gone.
 */
#include "import_export/chat_import.h"

#include <cstdio>
#include <algorithm>
#include <exception>

#include "core/json_text.h"
#include "core/project_store.h"
#include "import_export/chat_markdown.h"
#include "import_export/chat_share_page.h"

namespace veltra {

namespace {

// A fifth read pushes out the first, and importing by that first id then asks for the chats to be
// read again.
constexpr std::size_t kKeptReads = 4;
// Progress is reported this many times at most over an import.
constexpr std::size_t kProgressSteps = 50;

// The share link's page, as the input kind it is read as.
ChatInput fetchedInput(const ChatInput& link, const ShareFetchPolicy& policy, const std::atomic<bool>& stopping,
                       std::optional<ChatImportFailure>& failure) {
  ChatInput input;
  input.kind = ChatInputKind::Url;
  if (link.service == ChatSource::Claude) {
    failure = ChatImportFailure::UrlForbidden;
    return input;
  }
  const ChatFetchOutcome fetched = fetchSharePage(link.url, policy, stopping);
  if (!fetched.ok) {
    std::fprintf(stderr, "[chats] share link not fetched: %s\n", fetched.detail.c_str());
    failure = fetched.error == ChatFetchError::Forbidden ? ChatImportFailure::UrlForbidden
                                                          : ChatImportFailure::UrlFailed;
    return input;
  }
  // A page without a readable conversation sets no failure here; the thread list stays empty and
  // `read` reports ParseFailed.
  if (auto thread = sharePageThread(fetched.html)) input.threads.push_back(std::move(*thread));
  return input;
}

}  // namespace

std::string_view chatFailureKey(ChatImportFailure failure) {
  switch (failure) {
    case ChatImportFailure::UrlForbidden: return "chatImport.urlForbidden";
    case ChatImportFailure::UrlFailed: return "chatImport.urlHint";
    case ChatImportFailure::ParseFailed: break;
  }
  return "chatImport.parseFailed";
}

std::string_view chatFailureMessage(ChatImportFailure failure) {
  switch (failure) {
    case ChatImportFailure::UrlForbidden:
      return "The service refused the request (403). Claude share links can't be imported — use the data export "
             "instead.";
    case ChatImportFailure::UrlFailed:
      return "Couldn't fetch this link. Export your data and paste the JSON, or use the desktop app for ChatGPT "
             "links.";
    case ChatImportFailure::ParseFailed: break;
  }
  return "Could not recognize the content. Paste a ChatGPT/Claude export JSON or share-page HTML.";
}

ChatImporter::ChatImporter(ProjectStore& store, Executor engine, ShareFetchPolicy policy)
    : store_(store), engine_(std::move(engine)), policy_(std::move(policy)) {}

void ChatImporter::read(std::string text, std::function<void(ChatReadOutcome)> done) {
  // The task is mutable so that the text's threads and `done` can be moved onward and not copied.
  worker_.post([this, alive = std::weak_ptr<bool>(alive_), text = std::move(text),
                done = std::move(done)](const std::atomic<bool>& stopping) mutable {
    ChatInput input = parseChatInput(text);
    std::optional<ChatImportFailure> failure;
    if (input.kind == ChatInputKind::Url) input = fetchedInput(input, policy_, stopping, failure);
    // A link failure keeps its own reason. Past this line a read without failure has at least one
    // thread, which importAll relies on when it takes the first.
    if (!failure && input.threads.empty()) failure = ChatImportFailure::ParseFailed;
    engine_([this, alive, input = std::move(input), failure, done = std::move(done)]() mutable {
      // Checked before any member is used: this task may run after the importer has been
      // destroyed, and `done` is then not called.
      if (alive.expired()) return;
      if (failure) return done(ChatReadOutcome{failure, input.kind, {}, nullptr});
      finishRead(std::move(input), std::move(done));
    });
  });
}

void ChatImporter::finishRead(ChatInput input, std::function<void(ChatReadOutcome)> done) {
  const std::string id = "chats-" + std::to_string(nextRead_++);
  // Shared and immutable, so the kept read, the caller and a running import use one copy, and
  // dropping a read from `kept_` does not take the threads from an import under way.
  auto threads = std::make_shared<const std::vector<ChatThread>>(std::move(input.threads));
  // Kept before `done` runs, because `done` may call `import` with this id at once, as importAll
  // does.
  keep(id, threads);
  done(ChatReadOutcome{std::nullopt, input.kind, id, std::move(threads)});
}

void ChatImporter::keep(const std::string& id, ChatThreads threads) {
  kept_.push_back({id, std::move(threads)});
  while (kept_.size() > kKeptReads) kept_.pop_front();
}

// The request is checked in full before work is posted, and a bad one calls `done` before this
// method returns. One index out of range rejects the whole import; an index given twice is
// converted twice.
void ChatImporter::import(const std::string& readId, std::optional<std::vector<std::size_t>> selected,
                          std::optional<std::string> folderName, Progress progress,
                          std::function<void(ChatImportOutcome)> done) {
  const auto found = std::find_if(kept_.begin(), kept_.end(), [&](const KeptRead& kept) { return kept.id == readId; });
  if (found == kept_.end()) return done({"the chats to import are no longer at hand: read them again", {}, {}});
  ChatThreads threads = found->threads;
  std::vector<std::size_t> chosen;
  if (selected) {
    for (const std::size_t index : *selected) {
      if (index >= threads->size()) return done({"no such chat: " + std::to_string(index), {}, {}});
      chosen.push_back(index);
    }
  } else {
    for (std::size_t index = 0; index < threads->size(); ++index) chosen.push_back(index);
  }
  if (chosen.empty()) return done({"no chat is selected", {}, {}});

  worker_.post([this, alive = std::weak_ptr<bool>(alive_), threads, chosen, folderName = std::move(folderName),
                progress = std::move(progress), done = std::move(done)](const std::atomic<bool>& stopping) {
    std::vector<ProjectContentItem> items;
    // With fewer than 50 threads the division gives 0, for example 30 / 50; the minimum of 1 keeps
    // the modulo below from dividing by zero.
    const std::size_t step = std::max<std::size_t>(1, chosen.size() / kProgressSteps);
    for (const std::size_t index : chosen) {
      // Stopping leaves the store untouched, since it is changed only after the last conversion;
      // `done` is not called.
      if (stopping) return;
      const ChatThread& thread = (*threads)[index];
      items.push_back({thread.title, JsonText::fromJson(chatDocument(thread))});
      // The last thread is reported even when the total is no multiple of the step: 125 threads
      // give step 2, and 125 is still reported.
      if (progress && (items.size() % step == 0 || items.size() == chosen.size())) {
        engine_([alive, progress, converted = items.size(), total = chosen.size()] {
          if (!alive.expired()) progress(converted, total);
        });
      }
    }
    engine_([this, alive, items = std::move(items), folderName, done] {
      if (alive.expired()) return;
      ChatImportOutcome outcome;
      // The old count marks where the new projects begin: with 7 before and 3 added, indices 7, 8
      // and 9 are collected below.
      const std::size_t before = store_.state().projects->size();
      if (!store_.addProjectsWithContent(items, folderName)) return done({"nothing was imported", {}, {}});
      // The new projects are appended, in order, after those there were.
      const ProjectList& projects = *store_.state().projects;
      for (std::size_t index = before; index < projects.size(); ++index) {
        outcome.projectIds.push_back(projects[index]->id);
      }
      // The new projects share one folder, so the last one's folder stands for all.
      if (!outcome.projectIds.empty()) outcome.folderId = store_.state().findProject(outcome.projectIds.back())->folderId;
      done(std::move(outcome));
    });
  });
}

void ChatImporter::importAll(std::string text, bool intoRoot, Progress progress,
                             std::function<void(std::optional<ChatImportFailure>, ChatImportOutcome)> done) {
  // No check of `alive_` is needed here, because `read` calls this only after making its own. A
  // failed read arrives as the first argument of `done`; an import error arrives inside the
  // outcome, with the first argument empty.
  read(std::move(text), [this, intoRoot, progress = std::move(progress), done](ChatReadOutcome read) {
    if (read.failure) return done(read.failure, {});
    std::optional<std::string> folder;
    if (!intoRoot) folder = chatFolderName(read.threads->front().source);
    import(read.readId, std::nullopt, folder, progress,
           [done](ChatImportOutcome outcome) { done(std::nullopt, std::move(outcome)); });
  });
}

}  // namespace veltra
