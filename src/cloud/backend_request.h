#pragma once

#include <optional>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

#include "cloud/cloud_config.h"
#include "cloud/http_client.h"

namespace veltra {

// What every request to the hosted backend shares: the address, the public
// key, the user's token, and how a failure reads.

// Why a backend request gave no result. `network`: no answer (the message
// says why); otherwise the service answered with `status` and its own
// `code` and `message`.
struct CloudError {
  bool network = false;
  long status = 0;
  std::string code;
  std::string message;
};

// A request to `path` (starting with "/", e.g. "/rest/v1/tasks?select=*")
// carrying the key as `apikey` and, as the bearer token, `accessToken` when
// given, else the key. JSON bodies are marked as such by the callers.
OutboundRequest backendRequest(const CloudConfig& config, std::string method, const std::string& path,
                           const std::optional<std::string>& accessToken);

// The answer as an error when it is one: no answer, or a status outside
// 200–299. The service's message comes from the field its area uses
// (`msg`, `message`, `error_description` or `error`); a body that is no JSON
// gives "HTTP <status>". Never includes the request.
std::optional<CloudError> cloudErrorOf(const OutboundResult& result);

// The JSON body of a successful answer (null for an empty body), or an
// error when it is not JSON.
std::variant<nlohmann::json, CloudError> jsonBodyOf(const OutboundResult& result);

// `text` percent-encoded for a query value or a path segment (unreserved
// characters kept).
std::string percentEncoded(const std::string& text);

}  // namespace veltra
