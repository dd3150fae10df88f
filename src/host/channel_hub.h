#pragma once

#include <memory>
#include <string_view>

#include "host/channel_peer.h"

namespace veltra {

class AccountPublisher;
class OpTable;
class StatePublisher;

// Speaks the channel's message protocol over each connection: greets a new
// connection with the state snapshot, the toasts showing and the cloud
// account (when the run has one), and answers
// each request {"id","op","args"} with {"id","ok","result"|"error"} through
// the op table. A frame that is not a request gets an error reply with the
// id it carried (or null); nothing a peer sends can crash the engine.
class ChannelHub final : public ChannelListener {
 public:
  ChannelHub(const OpTable& ops, const StatePublisher& publisher, const AccountPublisher* account = nullptr)
      : ops_(ops), publisher_(publisher), account_(account) {}

  void onOpen(const std::shared_ptr<ChannelPeer>& peer) override;
  void onMessage(const std::shared_ptr<ChannelPeer>& peer, std::string_view text) override;

 private:
  const OpTable& ops_;
  const StatePublisher& publisher_;
  const AccountPublisher* account_;
};

}  // namespace veltra
