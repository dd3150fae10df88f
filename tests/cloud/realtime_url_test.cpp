// The realtime socket's address comes from the backend URL: the scheme picks
// TLS, the key travels percent-encoded, and anything else is refused.
#include "cloud/realtime_url.h"

#include <gtest/gtest.h>

namespace veltra {
namespace {

struct EndpointCase {
  const char* url;
  bool secure;
  const char* host;
  unsigned short port;
  const char* hostHeader;
  const char* target;
};

TEST(RealtimeUrl, MapsBackendUrlsToSocketEndpoints) {
  const EndpointCase cases[] = {
      {"https://abc.supabase.co", true, "abc.supabase.co", 443, "abc.supabase.co",
       "/realtime/v1/websocket?apikey=KEY&vsn=1.0.0"},
      {"https://abc.supabase.co/", true, "abc.supabase.co", 443, "abc.supabase.co",
       "/realtime/v1/websocket?apikey=KEY&vsn=1.0.0"},
      {"http://127.0.0.1:39419", false, "127.0.0.1", 39419, "127.0.0.1:39419",
       "/realtime/v1/websocket?apikey=KEY&vsn=1.0.0"},
      {"http://localhost:80", false, "localhost", 80, "localhost", "/realtime/v1/websocket?apikey=KEY&vsn=1.0.0"},
      {"https://example.org:8443/backend//", true, "example.org", 8443, "example.org:8443",
       "/backend/realtime/v1/websocket?apikey=KEY&vsn=1.0.0"},
      {"http://[::1]:5000", false, "::1", 5000, "[::1]:5000", "/realtime/v1/websocket?apikey=KEY&vsn=1.0.0"},
      {"https://[2001:db8::7]", true, "2001:db8::7", 443, "[2001:db8::7]",
       "/realtime/v1/websocket?apikey=KEY&vsn=1.0.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    const auto endpoint = realtimeEndpoint(c.url, "KEY");
    ASSERT_TRUE(endpoint.has_value());
    EXPECT_EQ(endpoint->secure, c.secure);
    EXPECT_EQ(endpoint->host, c.host);
    EXPECT_EQ(endpoint->port, c.port);
    EXPECT_EQ(endpoint->hostHeader, c.hostHeader);
    EXPECT_EQ(endpoint->target, c.target);
  }
}

TEST(RealtimeUrl, PercentEncodesTheKeyAndKeepsItOutOfTheDescription) {
  const auto endpoint = realtimeEndpoint("https://abc.supabase.co", "a.b-c_d~e+f/g=h&i j");
  ASSERT_TRUE(endpoint.has_value());
  EXPECT_EQ(endpoint->target, "/realtime/v1/websocket?apikey=a.b-c_d~e%2Bf%2Fg%3Dh%26i%20j&vsn=1.0.0");
  EXPECT_EQ(describeEndpoint(*endpoint), "wss://abc.supabase.co/realtime/v1/websocket");
}

TEST(RealtimeUrl, RefusesUrlsThatAreNotAPlainHttpOrHttpsBase) {
  const char* refused[] = {
      "",
      "abc.supabase.co",
      "ftp://abc.supabase.co",
      "wss://abc.supabase.co",
      "HTTPS//abc",
      "https://",
      "https:///path",
      "https://:443",
      "https://host:",
      "https://host:0",
      "https://host:65536",
      "https://host:12ab",
      "https://host:-1",
      "https://user:secret@host",
      "https://host/?apikey=x",
      "https://host/#part",
      "https://ho st",
      "https://host\n.evil",
      " https://host",
      "https://[::1",
      "https://[::1]x",
      "https://[not-an-address]",
      "https://host\\evil",
      "https://exa%6dple.org",
  };
  for (const char* url : refused) {
    SCOPED_TRACE(url);
    EXPECT_FALSE(realtimeEndpoint(url, "KEY").has_value());
  }
}

}  // namespace
}  // namespace veltra
