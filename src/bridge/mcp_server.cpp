/*
 * Manages the bridge's listeners over time. One McpState is shared with each listener, so the
 * catalog and pending replies outlive a restart. Starting opens a listener as current_; stopping
 * moves it to retiring_, where it can finish its last call while a new one already serves.
 */
#include "bridge/mcp_server.h"

#include <cstdio>
#include <variant>

#include "bridge/bridge_listener.h"

namespace veltra {

McpServer::McpServer(McpRequestSink sink, BridgeTimings timings)
    : state_(std::make_shared<McpState>()), sink_(std::move(sink)), timings_(timings) {}

McpServer::~McpServer() {
  mcp_stop();
  // Wake any loop still waiting for a reply so the joins below are quick.
  state_->pending.closeAll();
  const std::lock_guard lock(lifecycle_);
  retiring_.clear();
}

std::optional<std::string> McpServer::mcp_start(std::uint16_t port, const std::string& token) {
  const std::lock_guard lock(lifecycle_);
  // Checked before the arguments: when running on port 5000, a start with 6000 reports success and
  // stays on 5000.
  if (state_->running.load()) return std::nullopt;
  if (token.empty()) return std::string("empty token");
  // Destroying a listener joins its threads, so only finished ones are dropped here and the start
  // does not block.
  std::erase_if(retiring_, [](const auto& listener) { return listener->finished(); });
  auto opened = BridgeListener::open(port, token, state_, sink_, timings_);
  if (auto* error = std::get_if<std::string>(&opened)) {
    std::fprintf(stderr, "[bridge] cannot listen on 127.0.0.1:%u: %s\n", unsigned{port},
                 error->c_str());
    return std::move(*error);
  }
  current_ = std::move(std::get<std::unique_ptr<BridgeListener>>(opened));
  state_->running.store(true);
  return std::nullopt;
}

void McpServer::mcp_stop() {
  const std::lock_guard lock(lifecycle_);
  state_->running.store(false);
  if (!current_) return;
  current_->stop();
  // Kept instead of destroyed, because the destructor would wait for a call still in progress.
  retiring_.push_back(std::move(current_));
}

void McpServer::mcp_set_catalog(std::string catalog) { state_->catalog.replace(std::move(catalog)); }

void McpServer::mcp_respond(std::uint64_t requestId, std::string result) {
  state_->pending.deliver(requestId, std::move(result));
}

std::optional<std::uint16_t> McpServer::boundPort() const {
  const std::lock_guard lock(lifecycle_);
  if (!current_) return std::nullopt;
  return current_->port();
}

}  // namespace veltra
