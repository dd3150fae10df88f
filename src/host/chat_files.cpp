/*
 * Converts the outcomes of reading and importing chats into the JSON objects that the interface
 * receives.
 */
#include "host/chat_files.h"

namespace veltra {

nlohmann::json chatReadJson(const ChatReadOutcome& read) {
  // Tested first because `threads` is dereferenced below without a check: an outcome without a
  // failure must hold threads.
  if (read.failure) {
    return {{"failure", chatFailureKey(*read.failure)}, {"message", chatFailureMessage(*read.failure)}};
  }
  nlohmann::json threads = nlohmann::json::array();
  for (const ChatThread& thread : *read.threads) {
    threads.push_back(
        {{"title", thread.title}, {"source", chatSourceName(thread.source)}, {"messages", thread.messages.size()}});
  }
  return {{"readId", read.readId}, {"kind", chatInputKindName(read.kind)}, {"threads", std::move(threads)}};
}

nlohmann::json chatImportJson(const ChatImportOutcome& imported) {
  // Without a folder the key is still present, with the value null.
  return {{"projectIds", imported.projectIds},
          {"folderId", imported.folderId ? nlohmann::json(*imported.folderId) : nlohmann::json()}};
}

}  // namespace veltra
