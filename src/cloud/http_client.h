#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace veltra {

// One blocking HTTP exchange over libcurl, for the hosted backend's clients.
// Call it off the engine thread.

struct OutboundRequest {
  std::string method = "GET";  // GET, POST, PUT, PATCH, DELETE
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;  // name, value
  std::string body;                                          // sent when non-empty or the method has one
  std::chrono::milliseconds timeout{30000};                  // the whole exchange
  std::size_t maxResponseBytes = 64 * 1024 * 1024;
};

struct OutboundResponse {
  long status = 0;
  std::string body;
  std::string contentType;
};

// No answer at all: the connection failed, timed out, was cut, or the
// answer was larger than allowed. `message` says which, without the URL.
struct OutboundFailure {
  std::string message;
};

using OutboundResult = std::variant<OutboundResponse, OutboundFailure>;

// Sends `request` and reads the whole answer. Only http and https; no
// redirects are followed and no proxy from the environment is used (the
// backend is reached directly). Nothing is logged: requests carry tokens and
// passwords. `cancel`, when given and set from another thread, stops the
// transfer.
OutboundResult performHttp(const OutboundRequest& request, const std::atomic<bool>* cancel = nullptr);

}  // namespace veltra
