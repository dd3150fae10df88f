#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "core/clock.h"
#include "core/worker_thread.h"
#include "shell/minisign.h"
#include "shell/update_manifest.h"
#include "shell/update_transfer.h"

namespace veltra {

// Where updates come from and what they replace.
struct UpdaterSettings {
  std::string endpoint;   // the manifest's URL; empty when updates are not configured
  std::string publicKey;  // the minisign public key updates are signed with
  std::string currentVersion;
  std::string platform;  // the manifest's platform key for this build
  std::filesystem::path executable;  // the program file an update replaces
  TransferLimits manifestLimits{1024 * 1024, std::chrono::seconds(30)};
  TransferLimits packageLimits{512ull * 1024 * 1024, std::chrono::minutes(15)};
};

// A newer version the endpoint offers for this platform.
struct UpdateOffer {
  std::string version;
  std::string currentVersion;
  std::string notes;
  std::string date;
  UpdatePackage package;
};

struct UpdateFailure {
  std::string message;
};

// What a running installation reports, on the engine thread.
struct UpdateEvents {
  std::function<void(std::optional<std::uint64_t> contentLength)> started;
  std::function<void(std::size_t chunk)> progress;
  std::function<void()> finished;  // the package is downloaded
};

// The self-update service: checks the endpoint's manifest, downloads a newer
// version's package beside the executable and installs it once its minisign
// signature verifies. Transfers run in order on a thread of its own; every
// answer comes back through the engine's executor.
class Updater {
 public:
  // `engine` must outlive this object. Destroying it stops the running
  // transfer and waits for it; answers not yet given are dropped.
  Updater(UpdaterSettings settings, Executor engine);
  Updater(const Updater&) = delete;
  Updater& operator=(const Updater&) = delete;

  // Whether an endpoint and a well-formed public key are set.
  bool configured() const { return key_.has_value() && !settings_.endpoint.empty(); }
  const std::string& currentVersion() const { return settings_.currentVersion; }

  // Fetches the manifest. `done` gets the offer when the manifest names a
  // later version with a package for this platform, nullopt when it does not,
  // or a failure (not configured, unreachable, malformed).
  using CheckDone = std::function<void(std::variant<std::optional<UpdateOffer>, UpdateFailure>)>;
  void check(CheckDone done);

  // Downloads `offer`'s package beside the executable, reporting `events`,
  // and installs it (installVerifiedUpdate). `done` gets nullopt once the
  // executable is replaced, else the failure; the executable is then untouched.
  using InstallDone = std::function<void(std::optional<UpdateFailure>)>;
  void install(UpdateOffer offer, UpdateEvents events, InstallDone done);

 private:
  std::variant<std::optional<UpdateOffer>, UpdateFailure> fetchOffer(const std::atomic<bool>& stopping) const;
  std::optional<UpdateFailure> downloadAndInstall(const UpdateOffer& offer, const UpdateEvents& events,
                                                  const std::atomic<bool>& stopping) const;

  const UpdaterSettings settings_;
  const std::optional<MinisignPublicKey> key_;
  const Executor engine_;
  WorkerThread worker_;  // last: its jobs use the members above
};

}  // namespace veltra
