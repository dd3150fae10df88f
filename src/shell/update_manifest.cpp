/*
 * Turns the manifest's JSON into an UpdateManifest or a message saying why it cannot. The helpers
 * throw ManifestError to leave nested parsing at once, and parseUpdateManifest catches it, so
 * callers only ever see that error as the returned text.
 */
#include "shell/update_manifest.h"

#include <nlohmann/json.hpp>

#include "shell/semantic_version.h"

namespace veltra {

namespace {

struct ManifestError {
  std::string message;
};

std::string text(const nlohmann::json& object, const char* name, bool required) {
  const auto member = object.find(name);
  // A null member counts as absent: an error when required, otherwise an empty text. An empty
  // string counts as present.
  if (member == object.end() || member->is_null()) {
    if (required) throw ManifestError{std::string("the manifest has no ") + name};
    return {};
  }
  if (!member->is_string()) throw ManifestError{std::string(name) + " is not a text"};
  return member->get<std::string>();
}

UpdatePackage package(const std::string& platform, const nlohmann::json& entry) {
  if (!entry.is_object()) throw ManifestError{"the entry for " + platform + " is not an object"};
  UpdatePackage parsed{text(entry, "url", true), text(entry, "signature", true), std::nullopt};
  if (const auto size = entry.find("size"); size != entry.end() && !size->is_null()) {
    // The JSON library stores non-negative integers as unsigned, so -1, 1.5 and "12345" are all
    // refused.
    if (!size->is_number_unsigned()) throw ManifestError{"the size for " + platform + " is not a byte count"};
    parsed.size = size->get<std::uint64_t>();
  }
  return parsed;
}

}  // namespace

std::variant<UpdateManifest, std::string> parseUpdateManifest(std::string_view json) {
  // With exceptions turned off, bad JSON comes back as a discarded value, which the next line
  // tests.
  const nlohmann::json root = nlohmann::json::parse(json, nullptr, false);
  if (root.is_discarded() || !root.is_object()) return std::string("the manifest is not a JSON object");
  try {
    UpdateManifest manifest{text(root, "version", true), text(root, "notes", false), text(root, "date", false), {}};
    if (!parseSemanticVersion(manifest.version)) return "the manifest's version is malformed: " + manifest.version;
    const auto platforms = root.find("platforms");
    if (platforms == root.end() || !platforms->is_object()) return std::string("the manifest has no platforms");
    for (const auto& [platform, entry] : platforms->items()) {
      // One malformed entry rejects the whole manifest, even when it belongs to another platform.
      manifest.platforms.emplace(platform, package(platform, entry));
    }
    return manifest;
  } catch (const ManifestError& error) {
    return error.message;
  }
}

// The Apple test comes before the __aarch64__ one, so a build for an ARM Mac gets the universal
// key and not the Linux one.
std::string_view currentUpdatePlatform() {
#if defined(_WIN32)
  return "windows-x86_64";
#elif defined(__APPLE__)
  return "darwin-universal";
#elif defined(__aarch64__)
  return "linux-aarch64";
#else
  return "linux-x86_64";
#endif
}

}  // namespace veltra
