/*
 * A small HTTP server on loopback for client tests. The constructor opens the listening socket and
 * starts one thread, which takes connections one at a time: it reads a request, asks the responder
 * for the raw reply, records the request and sends the reply. The test thread reads the recorded
 * requests through copies taken under the mutex. The responder runs on the server thread, so state
 * it shares with a test needs its own protection.
 */
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace veltra::testing {

// One request as the fake backend received it; header names lower-cased.
struct ReceivedRequest {
  std::string method;
  std::string target;  // path and query, as sent
  std::map<std::string, std::string> headers;
  std::string body;

  // The lookup is exact, so the name must be given in lower case. A missing header and an empty
  // one both give an empty string.
  std::string header(const std::string& name) const {
    const auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
  }
};

// An HTTP/1.1 answer with a JSON (or other) body.
inline std::string answer(int status, const std::string& body, const std::string& contentType = "application/json") {
  return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Type: " + contentType +
         "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// A backend on 127.0.0.1 for the clients' tests: records every request and
// answers each with what `respond` makes of it (one request per connection).
class FakeBackend {
 public:
  using Responder = std::function<std::string(const ReceivedRequest&)>;

  explicit FakeBackend(Responder respond) : respond_(std::move(respond)) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The port is left at zero, so the system picks a free one; getsockname then reads back which.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 8) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      throw std::runtime_error("cannot listen on loopback");
    }
    port_ = ntohs(address.sin_port);
    // A client may vanish between poll and accept. A blocking accept would then hang the thread,
    // and the destructor with it.
    fcntl(listener_, F_SETFL, O_NONBLOCK);
    // Started last, when the port is known and the socket already listens.
    thread_ = std::thread([this] { serve(); });
  }
  ~FakeBackend() {
    // The order matters: the flag ends the loop, the join waits for a request in progress, and
    // only then may the socket the thread uses be closed.
    stop_ = true;
    thread_.join();
    close(listener_);
  }
  FakeBackend(const FakeBackend&) = delete;
  FakeBackend& operator=(const FakeBackend&) = delete;

  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::vector<ReceivedRequest> requests() const {
    const std::lock_guard lock(mutex_);
    return requests_;
  }
  ReceivedRequest last() const {
    const std::lock_guard lock(mutex_);
    return requests_.empty() ? ReceivedRequest{} : requests_.back();
  }

 private:
  static std::string lowered(std::string text) {
    for (char& c : text) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return text;
  }

  // Appends whatever has arrived. Returns false after two seconds of silence, on a closed
  // connection or on an error.
  static bool readSome(int client, std::string& into) {
    pollfd readable{client, POLLIN, 0};
    if (poll(&readable, 1, 2000) <= 0) return false;
    char buffer[8192];
    const ssize_t got = recv(client, buffer, sizeof buffer, 0);
    if (got <= 0) return false;
    into.append(buffer, static_cast<std::size_t>(got));
    return true;
  }

  static ReceivedRequest readRequest(int client) {
    std::string raw;
    while (raw.find("\r\n\r\n") == std::string::npos) {
      // An unfinished head gives an empty request, which is still recorded and answered.
      if (!readSome(client, raw)) return {};
    }
    const std::size_t headEnd = raw.find("\r\n\r\n");
    ReceivedRequest request;
    std::size_t lineEnd = raw.find("\r\n");
    const std::string first = raw.substr(0, lineEnd);
    const std::size_t space = first.find(' ');
    request.method = first.substr(0, space);
    // The target lies between the first and last space: in "GET /a HTTP/1.1" these are at 3 and 6,
    // so two characters are taken from 4.
    request.target = first.substr(space + 1, first.rfind(' ') - space - 1);
    // lineEnd stands on the break before the next header. The last header ends at headEnd, which
    // stops the loop.
    while (lineEnd < headEnd) {
      const std::size_t next = raw.find("\r\n", lineEnd + 2);
      const std::string line = raw.substr(lineEnd + 2, next - lineEnd - 2);
      const std::size_t colon = line.find(':');
      if (colon != std::string::npos) {
        std::string value = line.substr(colon + 1);
        while (!value.empty() && value.front() == ' ') value.erase(0, 1);
        request.headers[lowered(line.substr(0, colon))] = value;
      }
      lineEnd = next;
    }
    // Part of the body may have come along with the head; the loop below fetches the rest.
    request.body = raw.substr(headEnd + 4);
    const std::size_t length =
        request.headers.contains("content-length") ? std::stoul(request.headers["content-length"]) : 0;
    while (request.body.size() < length) {
      if (!readSome(client, request.body)) break;
    }
    return request;
  }

  void serve() {
    while (!stop_) {
      pollfd waiting{listener_, POLLIN, 0};
      // The short timeout lets the loop look at stop_ again about every 20 ms while idle.
      if (poll(&waiting, 1, 20) <= 0) continue;
      const int client = accept(listener_, nullptr, nullptr);
      if (client < 0) continue;
      ReceivedRequest request = readRequest(client);
      const std::string response = respond_(request);
      {
        const std::lock_guard lock(mutex_);
        // Recorded before the reply goes out, so a client that has its answer finds the request in
        // last().
        requests_.push_back(std::move(request));
      }
      std::size_t sent = 0;
      while (sent < response.size()) {
        // send may take only part of the data. MSG_NOSIGNAL keeps a client that hung up from
        // ending the test process with SIGPIPE.
        const ssize_t wrote = send(client, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
        if (wrote <= 0) break;
        sent += static_cast<std::size_t>(wrote);
      }
      close(client);
    }
  }

  Responder respond_;
  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  // Mutable so that the const readers can lock it.
  mutable std::mutex mutex_;
  std::vector<ReceivedRequest> requests_;
  std::thread thread_;
};

}  // namespace veltra::testing
