// Parsing of the request parts the access rules look at.
#include <gtest/gtest.h>

#include "host/channel_access.h"

namespace veltra {
namespace {

// Names must match whole: "mytoken" ends in "token" but is another parameter. A missing name gives
// no value, not an empty one, and the space before the semicolon is not part of the cookie.
TEST(ChannelAccessTest, QueryParametersAndCookies) {
  EXPECT_EQ(queryParameter("/ipc?a=1&token=abc&b=2", "token"), "abc");
  EXPECT_EQ(queryParameter("/?mytoken=abc", "token"), std::nullopt);
  EXPECT_EQ(queryParameter("/ipc", "token"), std::nullopt);
  EXPECT_EQ(targetPath("/ipc?token=abc"), "/ipc");
  EXPECT_EQ(cookieValue("a=1; veltra_session=xyz ;b=2", "veltra_session"), "xyz");
  EXPECT_EQ(cookieValue("old_veltra_session=xyz", "veltra_session"), std::nullopt);
}

// Two empty tokens count as unequal, so a request without a token cannot match an engine whose
// token is empty.
TEST(ChannelAccessTest, TokensMustMatchExactly) {
  EXPECT_TRUE(tokensEqual("abcd", "abcd"));
  EXPECT_FALSE(tokensEqual("abce", "abcd"));
  EXPECT_FALSE(tokensEqual("abc", "abcd"));
  EXPECT_FALSE(tokensEqual("", ""));
}

TEST(ChannelAccessTest, TokenInQueryAsksForTheCookie) {
  // The request parts are given in the order host, origin, cookies and target, followed by the
  // expected token and port.
  const auto fromQuery = checkChannelAccess({"127.0.0.1:80", std::nullopt, "", "/?token=t0k"}, "t0k", 80);
  EXPECT_EQ(fromQuery.access, ChannelAccess::Allowed);
  EXPECT_TRUE(fromQuery.tokenFromQuery);
  const auto fromCookie =
      checkChannelAccess({"localhost:80", "http://localhost:80", "veltra_session_80=t0k", "/"}, "t0k", 80);
  EXPECT_EQ(fromCookie.access, ChannelAccess::Allowed);
  EXPECT_FALSE(fromCookie.tokenFromQuery);
  // Another engine's cookie (or the name every port once shared) is not this one's.
  for (const char* cookie : {"veltra_session_81=t0k", "veltra_session=t0k"}) {
    EXPECT_EQ(checkChannelAccess({"localhost:80", std::nullopt, cookie, "/"}, "t0k", 80).access,
              ChannelAccess::Unauthorized)
        << cookie;
  }
  // Browsers share cookies between all ports of a host, so the port is part of the name to keep
  // engines apart.
  EXPECT_EQ(sessionCookie("t0k", 80), "veltra_session_80=t0k; HttpOnly; SameSite=Strict; Path=/");
}

}  // namespace
}  // namespace veltra
