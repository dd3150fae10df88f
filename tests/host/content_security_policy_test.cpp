// The interface's pages carry a policy that lets only the engine's own
// scripts (and the known inline theme script) run, and lets the page reach
// only its own engine; no other page may frame them.
#include "host/content_security_policy.h"

#include <gtest/gtest.h>

#include "channel_client.h"
#include "engine_harness.h"

namespace veltra::testing {
namespace {

TEST(ContentSecurityPolicy, AllowsTheInlineScriptsOfThePageByHashOnly) {
  const std::string html =
      "<html><head><script>document.documentElement.classList.add('dark')</script>"
      "<script type=\"module\" src=\"/assets/index.js\"></script></head></html>";
  const std::string policy = contentSecurityPolicy(html, 4321);
  // The SHA-256 of the inline text, as a browser computes it.
  EXPECT_EQ(scriptHashSource("alert(1)"), "'sha256-bhHHL3z2vDgxUt0W3dWQOrprscmda2Y5pLsLg4GF+pI='");
  const std::string inlineHash = scriptHashSource("document.documentElement.classList.add('dark')");
  EXPECT_NE(policy.find("script-src 'self' " + inlineHash + ";"), std::string::npos) << policy;
  for (const char* part : {"default-src 'self'", "img-src 'self' data: https:",
                           "connect-src 'self' ws://127.0.0.1:4321 ws://localhost:4321;",
                           "frame-ancestors 'none'", "object-src 'none'"}) {
    EXPECT_NE(policy.find(part), std::string::npos) << part << " in " << policy;
  }
  EXPECT_EQ(policy.find("unsafe-eval"), std::string::npos);
  EXPECT_EQ(policy.find("script-src 'self' 'unsafe-inline'"), std::string::npos);
}

TEST(ContentSecurityPolicy, EveryAnswerOfTheChannelCarriesItAndRefusesFraming) {
  EngineHarness engine;
  const std::string token = std::string("?token=") + EngineHarness::kToken;
  for (const std::string& target : {"/" + token, "/no-such-file.js" + token, std::string("/")}) {
    HttpReply reply = httpGet(engine.port(), target);
    EXPECT_EQ(reply.headers["X-Frame-Options"], "DENY") << target;
    const std::string& policy = reply.headers["Content-Security-Policy"];
    EXPECT_NE(policy.find("frame-ancestors 'none'"), std::string::npos) << target;
    EXPECT_NE(policy.find("ws://127.0.0.1:" + std::to_string(engine.port())), std::string::npos) << target;
  }
}

}  // namespace
}  // namespace veltra::testing
