// Pictures over the channel: stored by image.save, served at /images/<hash>
// to the page and to nobody else.
#include <gtest/gtest.h>

#include "channel_client.h"
#include "core/image_references.h"
#include "host/channel_access.h"
#include "engine_harness.h"

namespace veltra {
namespace {

using nlohmann::json;
using testing::EngineHarness;
using testing::httpGet;
using testing::WsClient;

// A 1×1 PNG.
constexpr const char* kPngBase64 =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==";

// Each test gets its own engine and one connected page. Pictures are saved over the WebSocket and
// fetched back over plain HTTP on the same port.
class ImageOpsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(client_.connect(std::string("/ipc?token=") + EngineHarness::kToken), 101u);
    // Taking the greeting off the socket here leaves only what the test's own requests cause.
    ASSERT_EQ(client_.read()["event"], "state");  // the snapshot comes first
  }

  json save(const std::string& dataUrl) {
    const int id = ++lastId_;
    client_.sendJson({{"id", id}, {"op", "image.save"}, {"args", {{"dataUrl", dataUrl}}}});
    return client_.readReply(id);
  }

  testing::HttpReply get(const std::string& path, testing::Headers headers = {}) {
    // The valid session cookie is added only if the test gave none, so a test can pass its own
    // Cookie header to try a wrong token.
    headers.try_emplace("Cookie", sessionCookieName(engine_.port()) + "=" + EngineHarness::kToken);
    return httpGet(engine_.port(), path, std::move(headers));
  }

  EngineHarness engine_;
  // The initializer reads engine_.port(), so engine_ has to stay declared above this member.
  WsClient client_{engine_.port()};
  int lastId_ = 0;
};

TEST_F(ImageOpsTest, AStoredPictureIsServedToThePageAsItsBytes) {
  const std::string dataUrl = std::string("data:image/png;base64,") + kPngBase64;
  const json reply = save(dataUrl);
  ASSERT_TRUE(reply["ok"]) << reply.dump();
  const std::string hash = reply["result"]["hash"];
  // The hash is taken over the whole data URL text, prefix included, not over the decoded bytes.
  EXPECT_EQ(hash, imageHash(dataUrl));
  EXPECT_EQ(reply["result"]["src"], "veltra-image://" + hash);
  // Saving the same picture again gives the same reference.
  EXPECT_EQ(save(dataUrl)["result"]["hash"], hash);

  const auto served = get("/images/" + hash);
  ASSERT_EQ(served.status, 200u);
  EXPECT_EQ(served.headers.at("Content-Type"), "image/png");
  EXPECT_EQ(served.headers.at("X-Content-Type-Options"), "nosniff");
  EXPECT_EQ(served.headers.at("Content-Security-Policy"), "default-src 'none'; sandbox");
  // These are the eight bytes of the PNG signature, which shows that the body is the decoded
  // picture and not its base64 text.
  EXPECT_EQ(served.body.substr(0, 8), "\x89PNG\r\n\x1a\n");
  // The base64 text has 96 characters including two of padding: 96 / 4 * 3 - 2 = 70 bytes.
  EXPECT_EQ(served.body.size(), 70u);
}

TEST_F(ImageOpsTest, PicturesAreRefusedWithoutTheTokenOrFromAForeignHost) {
  const std::string hash = save(std::string("data:image/png;base64,") + kPngBase64)["result"]["hash"];
  // This calls httpGet directly because the fixture's get would add the valid cookie.
  EXPECT_EQ(httpGet(engine_.port(), "/images/" + hash).status, 401u);
  EXPECT_EQ(get("/images/" + hash, {{"Cookie", sessionCookieName(engine_.port()) + "=wrong-token-0123456789abcdefghij"}}).status,
            401u);
  // Here the cookie is valid, so the refusal comes from the Host header alone, and from Origin in
  // the next check. That is why the status is 403 and not 401.
  EXPECT_EQ(get("/images/" + hash, {{"Host", "evil.example:80"}}).status, 403u);
  EXPECT_EQ(get("/images/" + hash, {{"Origin", "http://evil.example"}}).status, 403u);
}

TEST_F(ImageOpsTest, OnlyExactHashesOfStoredPicturesAreFound) {
  const std::string hash = save(std::string("data:image/png;base64,") + kPngBase64)["result"]["hash"];
  std::string upper = hash;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // The first path has the length of a hash but names no stored picture. The upper-case one shows
  // that case counts, and the others add to the hash, try to leave the folder or give no hash at
  // all.
  for (const std::string& path :
       {std::string("/images/") + std::string(64, 'a'), "/images/" + upper, "/images/" + hash + "/x",
        std::string("/images/../index.html"), std::string("/images/%2e%2e%2fveltra.db"),
        std::string("/images/")}) {
    EXPECT_EQ(get(path).status, 404u) << path;
  }
}

TEST_F(ImageOpsTest, WhatIsNotARasterPictureIsNotStored) {
  const std::string svg = "data:image/svg+xml;base64,PHN2Zz48c2NyaXB0PmFsZXJ0KDEpPC9zY3JpcHQ+PC9zdmc+";
  const std::string fakePng = "data:image/png;base64,PGh0bWw+PHNjcmlwdD5hbGVydCgxKTwvc2NyaXB0Pg==";
  // The second URL declares image/png and is refused all the same, so the declared type is not
  // enough.
  for (const std::string& dataUrl : {svg, fakePng}) {
    const json reply = save(dataUrl);
    EXPECT_FALSE(reply["ok"]) << dataUrl;
    // A refused save returns no hash, so the test computes the one the picture would have had and
    // checks that nothing is served under it.
    EXPECT_EQ(get("/images/" + imageHash(dataUrl)).status, 404u) << dataUrl;
  }
}

}  // namespace
}  // namespace veltra
