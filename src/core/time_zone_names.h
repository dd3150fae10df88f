#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace veltra {

// The name under which `supportedTimeZones` lists a known zone or alias
// (US/Eastern -> America/New_York); nullopt for a zone it does not list.
std::optional<std::string> listedTimeZone(std::string_view zone);

}  // namespace veltra
