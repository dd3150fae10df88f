#pragma once

// Owners of libcurl's handles, for the areas that make transfers (they link
// libcurl themselves).
#include <curl/curl.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace veltra {

struct CurlEasyDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct CurlUrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct CurlTextDeleter {
  void operator()(char* text) const { curl_free(text); }
};

struct CurlListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

using CurlEasy = std::unique_ptr<CURL, CurlEasyDeleter>;
using CurlList = std::unique_ptr<curl_slist, CurlListDeleter>;

// A response body kept in memory up to `maxBytes`: the transfer stops, with
// `tooLarge` set, when it would grow past it, and also once `cancel` is set.
struct CurlBoundedBody {
  std::string body;
  std::size_t maxBytes = 0;
  bool tooLarge = false;
  const std::atomic<bool>* cancel = nullptr;
};

// CURLOPT_WRITEFUNCTION for a CurlBoundedBody given as CURLOPT_WRITEDATA.
inline std::size_t curlKeepBoundedBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<CurlBoundedBody*>(user);
  const std::size_t bytes = size * count;
  if (transfer.body.size() + bytes > transfer.maxBytes) {
    transfer.tooLarge = true;
    return 0;  // stops the transfer
  }
  transfer.body.append(data, bytes);
  return bytes;
}

// CURLOPT_XFERINFOFUNCTION for a CurlBoundedBody given as CURLOPT_XFERINFODATA.
inline int curlCheckBoundedBodyCancel(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* cancel = static_cast<CurlBoundedBody*>(user)->cancel;
  return cancel && cancel->load() ? 1 : 0;
}
using CurlUrl = std::unique_ptr<CURLU, CurlUrlDeleter>;

// One part of a parsed URL, or nullopt when it has none.
inline std::optional<std::string> curlUrlPart(CURLU* url, CURLUPart which) {
  char* raw = nullptr;
  if (curl_url_get(url, which, &raw, 0) != CURLUE_OK || !raw) return std::nullopt;
  const std::unique_ptr<char, CurlTextDeleter> owned(raw);
  return std::string(raw);
}

}  // namespace veltra
