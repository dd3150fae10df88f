#pragma once

#include <string>
#include <vector>

#include "host/data_directory.h"

namespace veltra {

// The user's preferred languages as tags ("ru-RU", "en"), from LANGUAGE,
// then LC_ALL, LC_MESSAGES and LANG. "C" and "POSIX" are skipped.
std::vector<std::string> systemPreferredLanguages(const EnvironmentLookup& environment);

}  // namespace veltra
