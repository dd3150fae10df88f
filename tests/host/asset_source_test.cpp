// Serving the interface files: the embedded table and the development directory.
#include <gtest/gtest.h>

#include <fstream>

#include "engine_harness.h"
#include "host/asset_source.h"

namespace veltra {
namespace {

// The flag says whether the caller accepts gzip. "/" and "/index.html" name the same file, so the
// inflated body of one must equal the plain body of the other.
TEST(EmbeddedAssetSourceTest, IndexIsServedGzippedOrInflated) {
  const EmbeddedAssetSource source;
  const auto gzipped = source.find("/", true);
  const auto plain = source.find("/index.html", false);
  ASSERT_TRUE(gzipped && plain);
  EXPECT_TRUE(gzipped->gzipEncoded);
  EXPECT_FALSE(plain->gzipEncoded);
  EXPECT_EQ(inflateGzip(gzipped->body), plain->body);
  EXPECT_EQ(plain->contentType, "text/html; charset=utf-8");
  EXPECT_NE(plain->body.find("<html"), std::string::npos);
  EXPECT_FALSE(source.find("/missing.css", true));
}

TEST(EmbeddedAssetSourceTest, EveryEmbeddedFileInflatesToItsRecordedSize) {
  for (const auto& asset : embeddedAssets()) {
    const auto inflated = inflateGzip(asset.gzipData);
    ASSERT_TRUE(inflated) << asset.path;
    // The recorded size is that of the inflated data, not of the stored gzip bytes.
    EXPECT_EQ(inflated->size(), asset.size) << asset.path;
  }
}

TEST(InflateGzipTest, RejectsDataThatIsNotGzip) {
  EXPECT_FALSE(inflateGzip("plain text"));
  // Empty input is an error as well, not an empty file.
  EXPECT_FALSE(inflateGzip(""));
}

TEST(DirectoryAssetSourceTest, ServesFilesBelowItsRootOnly) {
  testing::TempDirectory temp;
  std::filesystem::create_directories(temp.path() / "ui" / "assets");
  // Each stream is a temporary that closes at the end of its statement, so the files are complete
  // before they are read.
  std::ofstream(temp.path() / "ui" / "index.html") << "<html>dev</html>";
  std::ofstream(temp.path() / "ui" / "assets" / "app.js") << "let x = 1;";
  std::ofstream(temp.path() / "secret.txt") << "secret";
  const DirectoryAssetSource source(temp.path() / "ui");

  const auto index = source.find("/", true);
  ASSERT_TRUE(index);
  EXPECT_EQ(index->body, "<html>dev</html>");
  // Files from the directory are sent as they are, even to a caller that accepts gzip.
  EXPECT_FALSE(index->gzipEncoded);
  const auto script = source.find("/assets/app.js", false);
  ASSERT_TRUE(script);
  EXPECT_EQ(script->contentType, "text/javascript; charset=utf-8");

  // The first two paths lead to an existing file next to the root, so a missing file cannot
  // explain the refusal. "/assets" lies inside the root but is a directory.
  for (const char* escape : {"/../secret.txt", "/assets/../../secret.txt", "/assets"}) {
    EXPECT_FALSE(source.find(escape, false)) << escape;
  }
}

TEST(ContentTypeTest, KnownExtensionsIgnoringCase) {
  EXPECT_EQ(contentTypeForPath("/a/b/Font.WOFF2"), "font/woff2");
  EXPECT_EQ(contentTypeForPath("/style.css"), "text/css; charset=utf-8");
  // The dot belongs to a directory name, so the path has no extension and gets the fallback type.
  EXPECT_EQ(contentTypeForPath("/dir.v2/noextension"), "application/octet-stream");
}

}  // namespace
}  // namespace veltra
