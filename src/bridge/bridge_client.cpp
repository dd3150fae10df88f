/*
 * Makes a blocking HTTP call to the bridge on the loopback address, if wanted only after the
 * listener has proved itself. callBridge chains connect, write and read on an io_context of its
 * own and gives back a reply or an error text. callProvenBridge first sends a probe with a fresh
 * challenge and no token, compares the proof in the answer with its own result, and then hands the
 * real call to callBridge.
 */
#include "bridge/bridge_client.h"

#include <algorithm>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "bridge/bridge_http.h"
#include "core/generate_id.h"

namespace veltra {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

// Must not exceed kMaxChallengeBytes, or bridgeProof returns an empty string and callProvenBridge
// refuses the listener.
constexpr std::size_t kChallengeLength = 32;
using tcp = asio::ip::tcp;

std::variant<HttpReply, std::string> callBridge(std::uint16_t port, const BridgeCall& call) {
  asio::io_context io;
  beast::tcp_stream stream(io);
  http::request<http::string_body> request(http::string_to_verb(call.method), call.target, 11);
  request.set(http::field::host, "127.0.0.1:" + std::to_string(port));
  request.set(http::field::content_type, "application/json");
  if (call.token) request.set(http::field::authorization, "Bearer " + *call.token);
  if (call.challenge) request.set(kChallengeHeader, *call.challenge);
  request.body() = call.body;
  request.keep_alive(false);
  // Derives Content-Length from the body, so it has to come after the body is set.
  request.prepare_payload();

  beast::flat_buffer buffer;
  http::response_parser<http::string_body> parser;
  // Without this, a body over Beast's default limit would end the read with an error.
  parser.body_limit(boost::none);
  beast::error_code failure;
  const tcp::endpoint endpoint(asio::ip::make_address_v4("127.0.0.1"), port);

  // Set once for the whole chain, so connect, write and read share a single deadline.
  stream.expires_after(call.timeout);
  stream.async_connect(endpoint, [&](beast::error_code connectError) {
    if (connectError) {
      failure = connectError;
      return;
    }
    // The request may leave in two writes (headers, body): send both at once.
    beast::error_code ignored;
    stream.socket().set_option(tcp::no_delay(true), ignored);
    http::async_write(stream, request, [&](beast::error_code writeError, std::size_t) {
      if (writeError) {
        failure = writeError;
        return;
      }
      http::async_read(stream, buffer, parser, [&](beast::error_code readError, std::size_t) {
        failure = readError;
      });
    });
  });
  // Blocks until the last handler has run, which is why the handlers may capture these locals by
  // reference.
  io.run();
  if (failure) return failure.message();
  if (!parser.is_done()) return std::string("no answer");
  const auto proof = parser.get().find(kProofHeader);
  return HttpReply{static_cast<int>(parser.get().result_int()), parser.get().body(),
                   proof == parser.get().end() ? std::string() : std::string(proof->value())};
}

std::variant<HttpReply, std::string> callProvenBridge(std::uint16_t port, const BridgeCall& call) {
  if (call.token) {
    const std::string challenge = generateId(kChallengeLength);
    BridgeCall probe;
    probe.challenge = challenge;
    // Caps the wait for the probe: a timeout of 20000 ms becomes 5000, while 2000 stays 2000.
    probe.timeout = std::min(call.timeout, std::chrono::milliseconds(5000));
    auto answer = callBridge(port, probe);
    if (auto* error = std::get_if<std::string>(&answer)) return std::move(*error);
    const std::string expected = bridgeProof(*call.token, port, challenge);
    // An empty expected proof is refused outright, since an answer without the proof header has an
    // empty proof too and the two would compare equal.
    if (expected.empty() || !constantTimeEquals(std::get<HttpReply>(answer).proof, expected)) {
      return "the program listening there did not prove that it knows the token, so the "
             "token was not sent to it";
    }
  }
  return callBridge(port, call);
}

}  // namespace veltra
