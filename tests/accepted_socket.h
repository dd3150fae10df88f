#pragma once

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <charconv>
#include <filesystem>
#include <optional>
#include <string>

#include <boost/asio/ip/tcp.hpp>

namespace veltra::testing {

// Whether the server's end of `client`'s loopback connection has TCP_NODELAY
// set. The server runs in this process, so its end is one of the process's
// descriptors: the socket whose own address is the client's peer and whose
// peer is the client. nullopt when no such descriptor is open (not accepted
// yet: exchange a message first).
inline std::optional<bool> serverEndSendsWithoutDelay(const boost::asio::ip::tcp::socket& client) {
  const auto clientEnd = client.local_endpoint();
  const auto serverEnd = client.remote_endpoint();
  const auto same = [](const sockaddr_in& address, const boost::asio::ip::tcp::endpoint& endpoint) {
    return address.sin_family == AF_INET && ntohs(address.sin_port) == endpoint.port() &&
           ntohl(address.sin_addr.s_addr) == endpoint.address().to_v4().to_uint();
  };
  for (const auto& item : std::filesystem::directory_iterator("/proc/self/fd")) {
    const std::string name = item.path().filename().string();
    int fd = -1;
    if (std::from_chars(name.data(), name.data() + name.size(), fd).ec != std::errc()) continue;
    sockaddr_in own{};
    sockaddr_in peer{};
    socklen_t ownLength = sizeof own;
    socklen_t peerLength = sizeof peer;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&own), &ownLength) != 0) continue;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0) continue;
    if (!same(own, serverEnd) || !same(peer, clientEnd)) continue;
    int noDelay = 0;
    socklen_t length = sizeof noDelay;
    if (getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, &length) != 0) return std::nullopt;
    return noDelay != 0;
  }
  return std::nullopt;
}

}  // namespace veltra::testing
