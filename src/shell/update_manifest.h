#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace veltra {

// The document published at the update endpoint (docs/updates.md):
//   {"version": "0.4.0", "notes": "…", "date": "2026-12-01T09:00:00Z",
//    "platforms": {"linux-x86_64": {"url": "https://…", "signature": "<.minisig text>",
//                                   "size": 12345}}}
// `notes`, `date` and `size` may be left out.

struct UpdatePackage {
  std::string url;
  std::string signature;  // the text of the package's .minisig file
  std::optional<std::uint64_t> size;
};

struct UpdateManifest {
  std::string version;
  std::string notes;
  std::string date;
  std::map<std::string, UpdatePackage, std::less<>> platforms;
};

// The manifest in `json`, or the reason it is not one (bad JSON, a missing
// or mistyped member, a version that is not a semantic version).
std::variant<UpdateManifest, std::string> parseUpdateManifest(std::string_view json);

// The platform key this build looks up in `platforms` ("linux-x86_64", …).
std::string_view currentUpdatePlatform();

}  // namespace veltra
