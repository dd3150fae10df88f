/*
 * Lays non-empty environment values over the built ones, then strips trailing slashes, however
 * many, from whichever address won, so that a path starting with "/" can simply be appended.
 */
#include "cloud/cloud_config.h"

namespace veltra {

CloudConfig resolveCloudConfig(const CloudConfig& built,
                               const std::function<std::optional<std::string>(const std::string&)>& environment) {
  CloudConfig config = built;
  if (auto url = environment("VELTRA_CLOUD_URL"); url && !url->empty()) config.url = std::move(*url);
  if (auto key = environment("VELTRA_CLOUD_KEY"); key && !key->empty()) config.key = std::move(*key);
  while (config.url.ends_with('/')) config.url.pop_back();
  return config;
}

}  // namespace veltra
