// Self-update: the page asks whether a newer version is published, has it
// installed with progress events, and asks for the restart that runs it.
#include <iostream>

#include "core/generate_id.h"
#include "host/channel_ops.h"
#include "host/channel_peer.h"
#include "host/state_events.h"
#include "shell/updater.h"

namespace veltra {

namespace {

constexpr std::size_t kHandleLength = 16;

// The offer the last check found, under the handle the page installs it by.
struct PendingUpdate {
  std::string handle;
  UpdateOffer offer;
};

// Sends `{"event":"progress","op":"updates.install","done":bytes,"total":length}`
// to the page that asked: total is 0 while the length is unknown, and the
// last event, once the download is complete, has done = total.
UpdateEvents progressTo(const std::shared_ptr<ChannelPeer>& caller) {
  if (!caller) return {};
  struct Counts {
    std::uint64_t done = 0;
    std::uint64_t total = 0;
  };
  const auto counts = std::make_shared<Counts>();
  const auto send = [peer = std::weak_ptr<ChannelPeer>(caller), counts] {
    if (const auto page = peer.lock()) {
      page->send(wireText(
          {{"event", "progress"}, {"op", "updates.install"}, {"done", counts->done}, {"total", counts->total}}));
    }
  };
  return {[counts, send](std::optional<std::uint64_t> length) {
            counts->total = length.value_or(0);
            send();
          },
          [counts, send](std::size_t chunk) {
            counts->done += chunk;
            send();
          },
          [counts, send] {
            counts->total = counts->done;
            send();
          }};
}

nlohmann::json offerJson(const PendingUpdate& pending) {
  return {{"handle", pending.handle},
          {"version", pending.offer.version},
          {"currentVersion", pending.offer.currentVersion},
          {"notes", pending.offer.notes},
          {"date", pending.offer.date}};
}

}  // namespace

void registerUpdateOps(OpTable& table, const OpContext& context) {
  Updater* updater = context.updater;
  if (!updater) return;
  const auto pending = std::make_shared<std::optional<PendingUpdate>>();

  // The newer version published, or null. Every check replaces the kept offer.
  table.addAsync("updates.check", [updater, pending](const OpArgs&, OpReply reply) {
    updater->check([pending, reply](std::variant<std::optional<UpdateOffer>, UpdateFailure> outcome) {
      if (const auto* failure = std::get_if<UpdateFailure>(&outcome)) {
        pending->reset();
        std::cerr << "[updater] check failed: " << failure->message << "\n";
        return reply(OpOutcome::failure(failure->message));
      }
      auto& offer = std::get<std::optional<UpdateOffer>>(outcome);
      if (!offer) {
        pending->reset();
        return reply(OpOutcome::success());
      }
      *pending = PendingUpdate{generateId(kHandleLength), std::move(*offer)};
      reply(OpOutcome::success(offerJson(**pending)));
    });
  });

  // Downloads and installs the offer of the last check (`handle`).
  table.addAsync("updates.install", [updater, pending](const OpArgs& args, OpReply reply) {
    const std::string handle = args.string("handle");
    if (!*pending || (*pending)->handle != handle) {
      return reply(OpOutcome::failure("no pending update — run checkForUpdate first"));
    }
    const std::string version = (*pending)->offer.version;
    updater->install((*pending)->offer, progressTo(args.caller()),
                     [reply, version](std::optional<UpdateFailure> failure) {
                       if (failure) {
                         std::cerr << "[updater] install failed: " << failure->message << "\n";
                         return reply(OpOutcome::failure(failure->message));
                       }
                       std::cerr << "[updater] installed " << version << "; it runs after a restart\n";
                       reply(OpOutcome::success());
                     });
  });
}

}  // namespace veltra
