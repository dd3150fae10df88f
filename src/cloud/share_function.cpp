/*
 * Asks the backend function for a shared page and sorts the reply into three outcomes: a page, a
 * refusal given by the function itself, or a CloudError when the call failed or the answer has an
 * unknown shape.
 */
#include "cloud/share_function.h"

namespace veltra {

std::variant<FetchedShare, CloudError> invokeFetchShare(const CloudConfig& config, const std::string& accessToken,
                                                        const std::string& url) {
  OutboundRequest request = backendRequest(config, "POST", "/functions/v1/fetch-share", accessToken);
  request.headers.emplace_back("Content-Type", "application/json");
  request.body = nlohmann::json{{"url", url}}.dump();
  // The function itself gives up after 15 s; its page is at most 8 MiB (and JSON-escaped here).
  request.timeout = std::chrono::seconds(30);
  // Four times the 8 MiB page limit, as room for the escaping.
  request.maxResponseBytes = 32 * 1024 * 1024;
  auto body = jsonBodyOf(performHttp(request));
  if (auto* error = std::get_if<CloudError>(&body)) return std::move(*error);
  const auto& answer = std::get<nlohmann::json>(body);
  if (answer.is_object()) {
    // The page is looked for first, so an answer with both a text `html` and a text `error` counts
    // as a page.
    if (const auto html = answer.find("html"); html != answer.end() && html->is_string()) {
      return FetchedShare{true, html->get<std::string>(), {}};
    }
    if (const auto error = answer.find("error"); error != answer.end() && error->is_string()) {
      return FetchedShare{false, {}, error->get<std::string>()};
    }
  }
  return CloudError{false, 200, {}, "unexpected answer from fetch-share"};
}

}  // namespace veltra
