#pragma once

#include <string>
#include <string_view>

namespace veltra {

// The default colour of a project, derived from its id: a stable entry of a
// seven-colour palette ("#7c3aed", ...), hashing the id's UTF-16 code units.
std::string projectAccentColor(std::string_view projectId);

}  // namespace veltra
