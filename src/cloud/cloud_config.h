#pragma once

#include <functional>
#include <optional>
#include <string>

namespace veltra {

// Where the hosted backend is and the public key every request carries. The
// build fixes both; the environment (VELTRA_CLOUD_URL, VELTRA_CLOUD_KEY) may
// override either for one run. Without a key the cloud account does not exist.
struct CloudConfig {
  std::string url;  // without a trailing "/"
  std::string key;

  bool configured() const { return !key.empty() && !url.empty(); }
};

// The values the build was configured with (generated source).
CloudConfig builtCloudConfig();

// The build's values with a non-empty environment value winning over each.
CloudConfig resolveCloudConfig(const CloudConfig& built,
                               const std::function<std::optional<std::string>(const std::string&)>& environment);

}  // namespace veltra
