#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace veltra {

// Where the realtime socket of a backend lives: the host and port to connect
// to, whether the connection is TLS, and the request target with the key.
struct RealtimeEndpoint {
  bool secure = false;
  // The host to resolve and to verify the certificate against; an IPv6
  // address without its brackets.
  std::string host;
  unsigned short port = 0;
  // The Host header of the upgrade request: host[:port], brackets kept.
  std::string hostHeader;
  // Path and query: <base path>/realtime/v1/websocket?apikey=<key>&vsn=1.0.0
  std::string target;
};

// The realtime endpoint of the backend at `backendUrl` ("https://…" gives a
// TLS socket, "http://…" a plain one; a base path is kept, a trailing slash
// dropped), with `apiKey` percent-encoded into the query. Returns nullopt for
// any other scheme, an empty or malformed host or port, user information, a
// query or fragment, spaces or control characters.
std::optional<RealtimeEndpoint> realtimeEndpoint(std::string_view backendUrl, std::string_view apiKey);

// The URL of that endpoint for messages ("wss://host/realtime/v1/websocket"),
// without the query: it carries the key.
std::string describeEndpoint(const RealtimeEndpoint& endpoint);

}  // namespace veltra
