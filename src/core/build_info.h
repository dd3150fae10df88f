#pragma once

#include <string_view>

// Names and version fixed when the program is built. They live in one
// generated source so that a version bump recompiles that file alone.
namespace veltra::build_info {

std::string_view productName();
std::string_view version();
// The application identifier names the data directory.
std::string_view appIdentifier();
// Where the updater finds its manifest (an https URL) and the minisign public
// key updates are signed with; both empty in a build without updates.
std::string_view updateEndpoint();
std::string_view updatePublicKey();

}  // namespace veltra::build_info
