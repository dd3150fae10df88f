// Interface channel messages as the engine receives them from the page: each
// input line is one WebSocket text frame handed to the channel hub, which
// parses it and runs the op with its arguments against a fresh workspace.
// Invariants: nothing throws out of the hub, every frame gets exactly one
// reply, and every reply and state event is JSON.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/store_harness.h"
#include "fuzz_check.h"
#include "host/channel_hub.h"
#include "host/channel_ops.h"
#include "host/state_events.h"
#include "host/workspace_loading.h"

namespace {

using namespace veltra;

constexpr std::size_t kMaxFrames = 24;

class RecordingPeer final : public ChannelPeer {
 public:
  void send(std::shared_ptr<const std::string> text) override { frames.push_back(*text); }
  std::vector<std::string> frames;
};

void checkJsonFrame(const std::string& frame) {
  veltra::fuzz::check(!nlohmann::json::parse(frame, nullptr, false).is_discarded(),
                      "the engine sent a frame that is not JSON", frame);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  testing::StoreHarness harness;
  std::vector<std::string> events;
  StatePublisher publisher(harness.store(), harness.toasts(),
                           [&events](const std::shared_ptr<const std::string>& text) {
                             events.push_back(*text);
                           });
  const OpTable ops = buildChannelOps(
      {harness.store(), harness.toasts(), harness.clock(), publisher, buildAppInfo(false)});
  ChannelHub hub(ops, publisher);
  bool loaded = false;
  hydrateAndSeed(harness.store(), [&loaded] { loaded = true; });
  harness.runPending();
  veltra::fuzz::check(loaded, "the workspace did not load");

  const auto peer = std::make_shared<RecordingPeer>();
  hub.onOpen(peer);
  peer->frames.clear();
  for (std::size_t frame = 0; frame < kMaxFrames && !input.empty(); ++frame) {
    const std::size_t end = input.find('\n');
    const std::string_view text = input.substr(0, end);
    input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    try {
      hub.onMessage(peer, text);
      harness.runPending();
    } catch (const std::exception& error) {
      veltra::fuzz::fail("an exception left the channel hub", error.what());
    }
    veltra::fuzz::check(peer->frames.size() == 1, "a frame did not get exactly one reply",
                        std::string(text) + " -> " + std::to_string(peer->frames.size()));
    checkJsonFrame(peer->frames.front());
    peer->frames.clear();
  }
  for (const auto& event : events) checkJsonFrame(event);
  checkJsonFrame(publisher.snapshotEvent());
  return 0;
}
