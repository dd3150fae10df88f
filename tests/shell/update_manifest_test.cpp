#include "shell/update_manifest.h"

#include <gtest/gtest.h>

namespace veltra {
namespace {

TEST(UpdateManifest, ReadsVersionNotesDateAndPackages) {
  const auto parsed = parseUpdateManifest(R"({
    "version": "0.4.0", "notes": "Faster.\nSafer.", "date": "2026-12-01T09:00:00Z",
    "platforms": {
      "linux-x86_64": {"url": "https://example.test/veltra", "signature": "sig", "size": 1234},
      "windows-x86_64": {"url": "https://example.test/veltra.exe", "signature": "sig2"}
    }})");
  ASSERT_EQ(parsed.index(), 0u) << std::get<1>(parsed);
  const auto& manifest = std::get<UpdateManifest>(parsed);
  EXPECT_EQ(manifest.version, "0.4.0");
  EXPECT_EQ(manifest.notes, "Faster.\nSafer.");
  EXPECT_EQ(manifest.date, "2026-12-01T09:00:00Z");
  ASSERT_EQ(manifest.platforms.size(), 2u);
  const auto& linux = manifest.platforms.at("linux-x86_64");
  EXPECT_EQ(linux.url, "https://example.test/veltra");
  EXPECT_EQ(linux.signature, "sig");
  EXPECT_EQ(linux.size, 1234u);
  EXPECT_FALSE(manifest.platforms.at("windows-x86_64").size);
}

TEST(UpdateManifest, NotesAndDateMayBeLeftOut) {
  const auto parsed = parseUpdateManifest(R"({"version":"1.0.0","notes":null,"platforms":{}})");
  ASSERT_EQ(parsed.index(), 0u);
  EXPECT_EQ(std::get<UpdateManifest>(parsed).notes, "");
  EXPECT_EQ(std::get<UpdateManifest>(parsed).date, "");
}

TEST(UpdateManifest, RefusesWhatIsNotAManifest) {
  const char* cases[] = {
      "",
      "not json",
      "[]",
      R"({"platforms":{}})",
      R"({"version":"1.0","platforms":{}})",
      R"({"version":1,"platforms":{}})",
      R"({"version":"1.0.0"})",
      R"({"version":"1.0.0","platforms":[]})",
      R"({"version":"1.0.0","platforms":{"linux-x86_64":"https://x"}})",
      R"({"version":"1.0.0","platforms":{"linux-x86_64":{"url":"https://x"}}})",
      R"({"version":"1.0.0","platforms":{"linux-x86_64":{"url":"https://x","signature":"s","size":-1}}})",
      R"({"version":"1.0.0","notes":["a"],"platforms":{}})",
  };
  for (const char* text : cases) {
    const auto parsed = parseUpdateManifest(text);
    ASSERT_EQ(parsed.index(), 1u) << text;
    EXPECT_FALSE(std::get<std::string>(parsed).empty()) << text;
  }
}

}  // namespace
}  // namespace veltra
