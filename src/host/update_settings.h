#pragma once

#include <filesystem>

#include "host/data_directory.h"
#include "shell/updater.h"

namespace veltra {

// The updater's settings for this build: the endpoint and public key the
// build was configured with, each overridden by $VELTRA_UPDATE_URL and
// $VELTRA_UPDATE_PUBLIC_KEY when set; the running version; `executable` as
// the file an update replaces.
UpdaterSettings updaterSettings(const EnvironmentLookup& environment, std::filesystem::path executable);

}  // namespace veltra
