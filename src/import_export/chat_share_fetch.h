#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace veltra {

// Fetching a chat service's shared page by its link, with no account: the
// engine itself makes the request, and only to the service's own origins.

// Why a fetch gave no page: `forbidden` (the service refused, or a Claude
// link, which is never fetched) or `failed` (anything else).
enum class ChatFetchError { Failed, Forbidden };

struct ChatFetchOutcome {
  bool ok = false;
  std::string html;  // when ok
  ChatFetchError error = ChatFetchError::Failed;
  std::string detail;  // for the log: what went wrong
};

// Where and how much a fetch may reach. A link, and every redirect target,
// must have exactly one of these origins ("https://host" or
// "scheme://host:port"); nothing else is ever connected to.
struct ShareFetchPolicy {
  std::vector<std::string> allowedOrigins;
  std::size_t maxBytes = 0;
  std::chrono::milliseconds timeout{0};
  int maxRedirects = 0;
};

// The ChatGPT share origins over HTTPS, 16 MiB, 30 seconds, 5 redirects.
ShareFetchPolicy chatGptSharePolicy();

// The origin of `url` ("scheme://host", with ":port" when one is given),
// lower-cased, or empty when `url` is not an absolute http(s) URL.
std::string urlOrigin(const std::string& url);

// The link over HTTPS when it is written with http:// and its HTTPS origin is
// allowed (a share link typed or pasted without the "s"); else unchanged.
std::string secureShareLink(const std::string& link, const ShareFetchPolicy& policy);

// Fetches `url` with a GET under `policy`. A link is first made secure
// (`secureShareLink`); redirects are not. Blocks: call it off the engine
// thread. A link outside the allowed origins is refused before any
// connection; redirects are followed by hand, each target checked the same
// way; a status 403 is `forbidden`, any other non-2xx status, a transport
// error, a body over the size limit or a fetch over the time limit is
// `failed`. `cancel` set to true from another thread stops the transfer.
ChatFetchOutcome fetchSharePage(const std::string& url, const ShareFetchPolicy& policy,
                                const std::atomic<bool>& cancel);

}  // namespace veltra
