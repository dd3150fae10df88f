#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <variant>

namespace veltra {

// The updater's downloads over libcurl. They block: run them off the engine
// thread.

struct TransferLimits {
  std::uint64_t maxBytes = 0;
  std::chrono::milliseconds timeout{0};  // for the whole transfer
};

struct TransferFailure {
  std::string message;
};

// Whether the updater may fetch `url`: any https URL, and http only to the
// loopback interface (127.0.0.1, ::1, localhost), where tests serve it.
bool isAllowedUpdateUrl(const std::string& url);

// The body of `url`, or why there is none: a refused address, a transport
// error, a non-2xx status, a body over the limit, the time limit passed, or
// `cancel` set. Redirects are followed to https addresses only.
std::variant<std::string, TransferFailure> fetchUpdateText(const std::string& url, const TransferLimits& limits,
                                                          const std::atomic<bool>& cancel);

// What a download reports as it goes (on the downloading thread).
struct DownloadEvents {
  // Once, when the response starts: its length when the server gave one.
  std::function<void(std::optional<std::uint64_t> contentLength)> started;
  std::function<void(std::size_t chunk)> progress;
};

// Writes `url` into the file `target` (created or truncated). Returns nullopt
// on success, else why it failed, under the same rules as fetchUpdateText; a
// body shorter than its announced length is a failure. The caller removes
// `target` after a failure.
std::optional<std::string> downloadUpdateFile(const std::string& url, const std::filesystem::path& target,
                                              const TransferLimits& limits, const DownloadEvents& events,
                                              const std::atomic<bool>& cancel);

}  // namespace veltra
