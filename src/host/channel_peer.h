#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace veltra {

// One open WebSocket connection of the interface channel, as the message
// handling sees it. Engine thread only.
class ChannelPeer {
 public:
  virtual ~ChannelPeer() = default;
  // Queues one text frame; frames go out in the order queued. Ignored once closed.
  virtual void send(std::shared_ptr<const std::string> text) = 0;
  void send(std::string text) { send(std::make_shared<const std::string>(std::move(text))); }
};

// What the channel server reports about its connections. Engine thread only.
class ChannelListener {
 public:
  virtual ~ChannelListener() = default;
  virtual void onOpen(const std::shared_ptr<ChannelPeer>& peer) = 0;
  virtual void onMessage(const std::shared_ptr<ChannelPeer>& peer, std::string_view text) = 0;
};

}  // namespace veltra
