#include "cloud/realtime_fake_server.h"

#include <deque>

#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

namespace veltra::testing {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using nlohmann::json;

class FakeRealtimeServer::Session : public std::enable_shared_from_this<Session> {
 public:
  Session(FakeRealtimeServer& server, tcp::socket socket, int index)
      : server_(server), socket_(std::move(socket)), index_(index) {}

  void start() {
    http::async_read(socket_.next_layer(), buffer_, request_, [self = shared_from_this()](beast::error_code error, std::size_t) {
      if (error) return;
      {
        std::lock_guard lock(self->server_.mutex_);
        self->server_.targets_.push_back(std::string(self->request_.target()));
      }
      self->socket_.async_accept(self->request_, [self](beast::error_code error) {
        if (!error) self->read();
      });
    });
  }

  void send(std::string frame, bool text = true) {
    outgoing_.push_back({std::move(frame), text});
    if (outgoing_.size() == 1) writeNext();
  }

  void drop() {
    beast::error_code ignored;
    socket_.next_layer().shutdown(tcp::socket::shutdown_both, ignored);
    socket_.next_layer().close(ignored);
  }

  int index() const { return index_; }

 private:
  void read() {
    socket_.async_read(buffer_, [self = shared_from_this()](beast::error_code error, std::size_t) {
      if (error) return;
      const auto text = beast::buffers_to_string(self->buffer_.data());
      self->buffer_.consume(self->buffer_.size());
      auto frame = json::parse(text, nullptr, false);
      self->server_.record(self->index_, frame);
      self->server_.answer(*self, frame);
      self->read();
    });
  }

  void writeNext() {
    socket_.text(outgoing_.front().second);
    socket_.async_write(asio::buffer(outgoing_.front().first), [self = shared_from_this()](beast::error_code error, std::size_t) {
      if (error) return;
      self->outgoing_.pop_front();
      if (!self->outgoing_.empty()) self->writeNext();
    });
  }

  FakeRealtimeServer& server_;
  websocket::stream<tcp::socket> socket_;
  beast::flat_buffer buffer_;
  http::request<http::string_body> request_;
  std::deque<std::pair<std::string, bool>> outgoing_;
  int index_;
};

FakeRealtimeServer::FakeRealtimeServer() : acceptor_(io_, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)) {
  accept();
  thread_ = std::thread([this] { io_.run(); });
}

FakeRealtimeServer::~FakeRealtimeServer() {
  asio::post(io_, [this] {
    acceptor_.close();
    for (auto& weak : sessions_) {
      if (auto session = weak.lock()) session->drop();
    }
    io_.stop();
  });
  thread_.join();
}

std::string FakeRealtimeServer::url() const {
  return "http://127.0.0.1:" + std::to_string(acceptor_.local_endpoint().port());
}

void FakeRealtimeServer::refuseJoins(std::string reason) {
  std::lock_guard lock(mutex_);
  refusal_ = std::move(reason);
}

void FakeRealtimeServer::accept() {
  acceptor_.async_accept([this](beast::error_code error, tcp::socket socket) {
    if (error) return;
    int index = 0;
    {
      std::lock_guard lock(mutex_);
      index = connections_++;
    }
    auto session = std::make_shared<Session>(*this, std::move(socket), index);
    sessions_.push_back(session);
    session->start();
    changed_.notify_all();
    accept();
  });
}

void FakeRealtimeServer::record(int connection, json frame) {
  {
    std::lock_guard lock(mutex_);
    received_.push_back({connection, std::move(frame)});
  }
  changed_.notify_all();
}

void FakeRealtimeServer::answer(Session& session, const json& frame) {
  if (!frame.is_object()) return;
  const auto event = frame.value("event", "");
  const auto reply = [&](const std::string& status, json response) {
    session.send(json{{"topic", frame["topic"]},
                      {"event", "phx_reply"},
                      {"payload", {{"status", status}, {"response", std::move(response)}}},
                      {"ref", frame["ref"]},
                      {"join_ref", frame["join_ref"]}}
                     .dump());
  };
  if (event == "heartbeat") {
    if (answerHeartbeats) reply("ok", json::object());
  } else if (event == "phx_join") {
    if (!answerJoins) return;
    std::string refusal;
    {
      std::lock_guard lock(mutex_);
      refusal = refusal_;
    }
    if (refusal.empty()) {
      reply("ok", {{"postgres_changes", frame["payload"]["config"]["postgres_changes"]}});
    } else {
      reply("error", {{"reason", refusal}});
    }
  } else if (event == "access_token") {
    reply("ok", json::object());
  }
}

void FakeRealtimeServer::push(std::string frame) {
  asio::post(io_, [this, frame = std::move(frame)] {
    for (auto& weak : sessions_) {
      if (auto session = weak.lock()) session->send(frame);
    }
  });
}

void FakeRealtimeServer::pushBinary(std::string frame) {
  asio::post(io_, [this, frame = std::move(frame)] {
    for (auto& weak : sessions_) {
      if (auto session = weak.lock()) session->send(frame, false);
    }
  });
}

void FakeRealtimeServer::dropConnections() {
  asio::post(io_, [this] {
    for (auto& weak : sessions_) {
      if (auto session = weak.lock()) session->drop();
    }
  });
}

bool FakeRealtimeServer::waitFor(const std::function<bool(const std::vector<Received>&, int)>& ready,
                                 std::chrono::milliseconds timeout) {
  return waitUntil(mutex_, changed_, [&] { return ready(received_, connections_); }, timeout);
}

std::vector<FakeRealtimeServer::Received> FakeRealtimeServer::received() {
  std::lock_guard lock(mutex_);
  return received_;
}

std::vector<std::string> FakeRealtimeServer::targets() {
  std::lock_guard lock(mutex_);
  return targets_;
}

}  // namespace veltra::testing
