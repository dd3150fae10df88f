// What a local stranger can hold on the channel: connections beyond the cap
// are closed at once, and a connection that never shows the token is closed
// after a short deadline, so the page can always connect.
#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <vector>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <gtest/gtest.h>

#include "channel_client.h"
#include "engine_harness.h"

namespace veltra::testing {
namespace {

using namespace std::chrono_literals;
namespace asio = boost::asio;
using asio::ip::tcp;

// True when the server closes `socket` within `bound` (the peer reads end of file).
bool closedByServerWithin(tcp::socket& socket, std::chrono::milliseconds bound) {
  pollfd watched{socket.native_handle(), POLLIN, 0};
  if (::poll(&watched, 1, static_cast<int>(bound.count())) <= 0) return false;
  char byte = 0;
  return ::recv(socket.native_handle(), &byte, 1, MSG_DONTWAIT) <= 0;
}

TEST(ChannelLimits, StrangersCannotHoldConnectionsOpen) {
  constexpr std::size_t kCap = 4;
  EngineHarness engine({}, {.maxConnections = kCap, .anonymousTimeout = 300ms});
  asio::io_context io;
  std::vector<tcp::socket> idle;
  for (int i = 0; i < 10; ++i) {
    idle.emplace_back(io).connect({asio::ip::make_address("127.0.0.1"), engine.port()});
  }
  // Beyond the cap: closed at once (long before the deadline would).
  std::size_t closedAtOnce = 0;
  for (std::size_t i = kCap; i < idle.size(); ++i) closedAtOnce += closedByServerWithin(idle[i], 200ms);
  EXPECT_EQ(closedAtOnce, idle.size() - kCap);
  // Within the cap but silent: closed after the short deadline, well before
  // the 30 s an authenticated connection may wait.
  for (std::size_t i = 0; i < kCap; ++i) EXPECT_TRUE(closedByServerWithin(idle[i], 5s)) << i;

  // The places are free again for the page.
  EXPECT_EQ(httpGet(engine.port(), std::string("/?token=") + EngineHarness::kToken).status, 200u);
}

TEST(ChannelLimits, ARefusedRequestDoesNotKeepItsConnection) {
  EngineHarness engine;
  asio::io_context io;
  tcp::socket socket(io);
  socket.connect({asio::ip::make_address("127.0.0.1"), engine.port()});
  const std::string request = "GET / HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(engine.port()) +
                              "\r\nConnection: keep-alive\r\n\r\n";
  asio::write(socket, asio::buffer(request));
  std::string answer(4096, '\0');
  boost::system::error_code error;
  const std::size_t read = socket.read_some(asio::buffer(answer), error);
  EXPECT_EQ(answer.substr(0, 12), "HTTP/1.1 401");
  ASSERT_GT(read, 0u);
  EXPECT_TRUE(closedByServerWithin(socket, 2s));
}

}  // namespace
}  // namespace veltra::testing
