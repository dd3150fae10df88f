#pragma once

#include <string>
#include <variant>

#include "cloud/backend_request.h"

namespace veltra {

// The backend's `fetch-share` function: it fetches a chat service's shared
// page for the signed-in user. Blocking; call it from a worker thread.

// The function's answer: the page, or why it gave none ("forbidden" when
// the chat service refused, or another text).
struct FetchedShare {
  bool ok = false;
  std::string html;   // when ok
  std::string error;  // when not
};

std::variant<FetchedShare, CloudError> invokeFetchShare(const CloudConfig& config, const std::string& accessToken,
                                                        const std::string& url);

}  // namespace veltra
