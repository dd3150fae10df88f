/*
 * Gathers the updater's settings from the environment and the build. value_or falls back only when
 * the lookup returns nothing, so a variable reported as an empty string still overrides the
 * built-in value.
 */
#include "host/update_settings.h"

#include "core/build_info.h"

namespace veltra {

UpdaterSettings updaterSettings(const EnvironmentLookup& environment, std::filesystem::path executable) {
  UpdaterSettings settings;
  settings.endpoint = environment("VELTRA_UPDATE_URL").value_or(std::string(build_info::updateEndpoint()));
  settings.publicKey =
      environment("VELTRA_UPDATE_PUBLIC_KEY").value_or(std::string(build_info::updatePublicKey()));
  settings.currentVersion = std::string(build_info::version());
  settings.platform = std::string(currentUpdatePlatform());
  settings.executable = std::move(executable);
  return settings;
}

}  // namespace veltra
