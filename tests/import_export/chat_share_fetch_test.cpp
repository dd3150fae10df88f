/*
 * Checks the share-page fetch over real sockets. The network tests start a LoopbackHttpServer with
 * one canned answer, call fetchSharePage and examine the ChatFetchOutcome, often together with the
 * number of connections the server counted. Where a server is meant to be reached, allowing()
 * builds a policy around its origin, which is known only once the server is listening. The first
 * two tests need no server and pin down urlOrigin and secureShareLink, which work on the link text
 * alone.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "import_export/chat_share_fetch.h"
#include "import_export/loopback_http_server.h"

namespace veltra {
namespace {

using testing::httpResponse;
using testing::LoopbackHttpServer;

const std::atomic<bool> kNotCancelled{false};

// Replaces the origin list outright, so chatgpt.com is not allowed under this policy. Fields not
// set here keep the values chatGptSharePolicy gives them.
ShareFetchPolicy allowing(const LoopbackHttpServer& server) {
  ShareFetchPolicy policy = chatGptSharePolicy();
  policy.allowedOrigins = {server.origin()};
  policy.timeout = std::chrono::seconds(10);
  return policy;
}

TEST(ChatShareFetch, OriginsAreSchemeHostAndPort) {
  // The host is lowercased, and path and query are dropped, but a port written in the link is
  // kept, as the next case shows. An empty string means no usable origin: user info before the
  // host, a file URL, or text that is no URL.
  EXPECT_EQ(urlOrigin("https://ChatGPT.com/share/abc?x=1"), "https://chatgpt.com");
  EXPECT_EQ(urlOrigin("http://127.0.0.1:8080/share/a"), "http://127.0.0.1:8080");
  EXPECT_EQ(urlOrigin("https://user:pw@chatgpt.com/share/a"), "");
  EXPECT_EQ(urlOrigin("file:///etc/passwd"), "");
  EXPECT_EQ(urlOrigin("not a url"), "");
}

TEST(ChatShareFetch, ALinkWithoutTheSIsFetchedOverHttpsWhenThatOriginIsAllowed) {
  const ShareFetchPolicy policy = chatGptSharePolicy();
  const std::pair<std::string, std::string> cases[] = {
      {"http://chatgpt.com/share/abc", "https://chatgpt.com/share/abc"},
      {"HTTP://chat.openai.com/share/abc?x=1", "https://chat.openai.com/share/abc?x=1"},
      {"https://chatgpt.com/share/abc", "https://chatgpt.com/share/abc"},
      // Not an allowed origin over HTTPS either: left as written, and refused later.
      {"http://example.com/share/abc", "http://example.com/share/abc"},
      {"http://chatgpt.com:8080/share/abc", "http://chatgpt.com:8080/share/abc"},
      {"not a url", "not a url"},
  };
  for (const auto& [link, expected] : cases) EXPECT_EQ(secureShareLink(link, policy), expected) << link;
  // An allowed plain-HTTP origin (a test server) is kept as it is.
  const ShareFetchPolicy plain{{"http://127.0.0.1:8080"}, 1024, std::chrono::seconds(1), 0};
  EXPECT_EQ(secureShareLink("http://127.0.0.1:8080/share/a", plain), "http://127.0.0.1:8080/share/a");
}

TEST(ChatShareFetch, ALinkOutsideTheAllowedOriginsIsNeverConnected) {
  LoopbackHttpServer server(httpResponse(200, "<html>secret</html>"));
  // Both links name the port the server listens on, once by address and once as localhost, so a
  // fetch that connected before checking the origin would show up in the count below.
  for (const std::string& link : {server.origin() + "/share/abc", "http://localhost:" +
                                      std::to_string(server.port()) + "/share/abc"}) {
    const ChatFetchOutcome outcome = fetchSharePage(link, chatGptSharePolicy(), kNotCancelled);
    EXPECT_FALSE(outcome.ok) << link;
    EXPECT_EQ(outcome.error, ChatFetchError::Failed) << link;
  }
  EXPECT_EQ(server.connections(), 0);
}

TEST(ChatShareFetch, AnswersFromAnAllowedOrigin) {
  struct Case {
    int status;
    bool ok;
    ChatFetchError error;
  };
  // The error is compared only when ok is false, so the Failed in the 200 case is a filler. A 403
  // is told apart from the other failures, while 404 and 500 share Failed.
  for (const Case c : {Case{200, true, ChatFetchError::Failed}, Case{403, false, ChatFetchError::Forbidden},
                       Case{404, false, ChatFetchError::Failed}, Case{500, false, ChatFetchError::Failed}}) {
    LoopbackHttpServer server(httpResponse(c.status, "<html>page</html>"));
    const ChatFetchOutcome outcome = fetchSharePage(server.origin() + "/share/abc", allowing(server), kNotCancelled);
    EXPECT_EQ(outcome.ok, c.ok) << c.status;
    if (c.ok) {
      EXPECT_EQ(outcome.html, "<html>page</html>");
    } else {
      EXPECT_EQ(outcome.error, c.error) << c.status;
    }
    // One connection for one fetch: a failing status is not retried.
    EXPECT_EQ(server.connections(), 1);
  }
}

TEST(ChatShareFetch, FollowsRedirectsOnlyWithinTheAllowedOrigins) {
  // Has to exist before the redirecting server, whose Location header contains its origin. It is
  // left out of the policy on purpose.
  LoopbackHttpServer elsewhere(httpResponse(200, "<html>elsewhere</html>"));
  LoopbackHttpServer target(httpResponse(200, "<html>moved</html>"));
  LoopbackHttpServer away(httpResponse(302, "", "Location: " + elsewhere.origin() + "/x\r\n"));
  LoopbackHttpServer within(httpResponse(301, "", "Location: " + target.origin() + "/share/new\r\n"));

  // The redirecting server itself is allowed, so the refusal below comes from the redirect's
  // target and not from the first link.
  ShareFetchPolicy policy = allowing(away);
  policy.allowedOrigins.push_back(within.origin());
  policy.allowedOrigins.push_back(target.origin());

  const ChatFetchOutcome refused = fetchSharePage(away.origin() + "/share/a", policy, kNotCancelled);
  EXPECT_FALSE(refused.ok);
  // A count of zero shows that the target is checked before connecting, not after its answer has
  // arrived.
  EXPECT_EQ(elsewhere.connections(), 0);

  const ChatFetchOutcome followed = fetchSharePage(within.origin() + "/share/a", policy, kNotCancelled);
  ASSERT_TRUE(followed.ok) << followed.detail;
  EXPECT_EQ(followed.html, "<html>moved</html>");
}

TEST(ChatShareFetch, APageOverTheSizeLimitIsRefused) {
  // 5000 bytes against a limit of 4096. The answer also declares its length as 5000, so the test
  // holds whether the fetch stops at the header or while reading the body.
  LoopbackHttpServer server(httpResponse(200, std::string(5000, 'x')));
  ShareFetchPolicy policy = allowing(server);
  policy.maxBytes = 4096;
  const ChatFetchOutcome outcome = fetchSharePage(server.origin() + "/share/a", policy, kNotCancelled);
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.error, ChatFetchError::Failed);
}

}  // namespace
}  // namespace veltra
