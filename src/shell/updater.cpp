/*
 * Runs update checks and installations as jobs on a worker thread and passes their results to the
 * engine. A check fetches and parses the manifest and makes an offer if it names a later version
 * for this platform. An installation takes such an offer, reads its signature, downloads the
 * package and has it verified and put in place. Jobs read only the constant settings and key, so
 * they need no lock.
 */
#include "shell/updater.h"

#include <iostream>

#include "shell/semantic_version.h"
#include "shell/update_install.h"

namespace veltra {

Updater::Updater(UpdaterSettings settings, Executor engine)
    : settings_(std::move(settings)), key_(parseMinisignPublicKey(settings_.publicKey)), engine_(std::move(engine)) {
  if (!settings_.endpoint.empty() && !key_) std::cerr << "[updater] the update public key is malformed\n";
}

void Updater::check(CheckDone done) {
  // This answer is given directly, before check returns, and not through the engine's executor.
  if (!configured()) return done(UpdateFailure{"updates are not configured"});
  worker_.post([this, done = std::move(done)](const std::atomic<bool>& stopping) {
    auto outcome = fetchOffer(stopping);
    // Once stopping, the answer is dropped, as its receiver may be going away too.
    if (stopping) return;
    engine_([done, outcome = std::move(outcome)] { done(outcome); });
  });
}

void Updater::install(UpdateOffer offer, UpdateEvents events, InstallDone done) {
  if (!configured()) return done(UpdateFailure{"updates are not configured"});
  worker_.post([this, offer = std::move(offer), events = std::move(events),
                 done = std::move(done)](const std::atomic<bool>& stopping) {
    auto failure = downloadAndInstall(offer, events, stopping);
    // Drops only the answer: an update already renamed into place stays installed.
    if (stopping) return;
    engine_([done, failure = std::move(failure)] { done(failure); });
  });
}

std::variant<std::optional<UpdateOffer>, UpdateFailure> Updater::fetchOffer(const std::atomic<bool>& stopping) const {
  auto fetched = fetchUpdateText(settings_.endpoint, settings_.manifestLimits, stopping);
  if (auto* failure = std::get_if<TransferFailure>(&fetched)) return UpdateFailure{std::move(failure->message)};
  auto parsed = parseUpdateManifest(std::get<std::string>(fetched));
  if (auto* error = std::get_if<std::string>(&parsed)) return UpdateFailure{std::move(*error)};
  auto& manifest = std::get<UpdateManifest>(parsed);
  // An equal or older version, or a malformed current one, is no offer rather than a failure.
  if (!isNewerVersion(manifest.version, settings_.currentVersion)) return std::optional<UpdateOffer>();
  const auto package = manifest.platforms.find(settings_.platform);
  if (package == manifest.platforms.end()) return std::optional<UpdateOffer>();
  return std::optional<UpdateOffer>(UpdateOffer{std::move(manifest.version), settings_.currentVersion,
                                                std::move(manifest.notes), std::move(manifest.date),
                                                package->second});
}

std::optional<UpdateFailure> Updater::downloadAndInstall(const UpdateOffer& offer, const UpdateEvents& events,
                                                         const std::atomic<bool>& stopping) const {
  // The signature is read before anything is downloaded: a package that
  // cannot be checked is not fetched at all.
  auto signature = parseMinisignSignature(offer.package.signature);
  if (auto* error = std::get_if<std::string>(&signature)) return UpdateFailure{"the update's signature: " + *error};
  TransferLimits limits = settings_.packageLimits;
  if (offer.package.size) {
    if (*offer.package.size > limits.maxBytes) return UpdateFailure{"the update is larger than allowed"};
    // A declared size can only tighten the limit: with 12345 in the manifest, the transfer stops
    // once more than 12345 bytes arrive.
    limits.maxBytes = *offer.package.size;
  }
  const DownloadEvents downloadEvents{
      [this, &events](std::optional<std::uint64_t> length) {
        // The engine may run this after the job has ended, so it gets its own copy of the
        // callback; `events` itself is only borrowed for the download.
        if (events.started) engine_([started = events.started, length] { started(length); });
      },
      [this, &events](std::size_t chunk) {
        if (events.progress) engine_([progress = events.progress, chunk] { progress(chunk); });
      }};
  const std::filesystem::path download = updateDownloadPath(settings_.executable);
  if (auto error = downloadUpdateFile(offer.package.url, download, limits, downloadEvents, stopping)) {
    std::error_code ignored;
    std::filesystem::remove(download, ignored);
    return UpdateFailure{"the download failed: " + *error};
  }
  // Posted before the installation starts, so it reaches the engine ahead of the final answer.
  if (events.finished) engine_(events.finished);
  // No clean-up is needed on this path, since installVerifiedUpdate deletes the download when it
  // fails. The key is present because install checks configured() first.
  if (auto error = installVerifiedUpdate(download, std::get<MinisignSignature>(signature), *key_,
                                         settings_.executable)) {
    return UpdateFailure{std::move(*error)};
  }
  return std::nullopt;
}

}  // namespace veltra
