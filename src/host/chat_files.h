#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

#include "import_export/chat_import.h"

namespace veltra {

// A chat export read from a file may be this large (the largest exports of
// long-time users run to a few hundred megabytes of JSON).
inline constexpr std::uintmax_t kMaxChatFileBytes = 512ull * 1024 * 1024;

// What the interface gets for a read: {readId, kind, threads: [{title,
// source, messages}]} (messages: how many), or {failure, message} with the
// interface text's key and its English text.
nlohmann::json chatReadJson(const ChatReadOutcome& read);

// {projectIds, folderId (or null)} of a finished import.
nlohmann::json chatImportJson(const ChatImportOutcome& imported);

}  // namespace veltra
