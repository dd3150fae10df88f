/*
 * Holds the newest document and canvas per project and hands them to the background persistence,
 * either when a kind's timer fires or when a caller flushes. Both routes go through the same two
 * flush functions, which empty the map and queue one write per project. The timers call them with
 * an empty `settled`, while a full flush passes a shared countdown.
 */
#include "core/buffered_writes.h"

#include <memory>

namespace veltra {

BufferedWrites::BufferedWrites(BackgroundPersistence& persistence, TimerSource& timers)
    : persistence_(persistence), timers_(timers) {}

void BufferedWrites::bufferContent(const std::string& projectId, JsonText document,
                                   Millis updatedAt) {
  // Read before the insertion below, which would make the map non-empty and leave the timer
  // unstarted.
  const bool wasEmpty = content_.empty();
  content_[projectId] = Pending{std::move(document), updatedAt};
  if (wasEmpty) contentTimer_ = timers_.after(kDelay, [this] { flushContent({}); });
}

void BufferedWrites::bufferCanvas(const std::string& projectId, JsonText canvas, Millis updatedAt) {
  const bool wasEmpty = canvas_.empty();
  canvas_[projectId] = Pending{std::move(canvas), updatedAt};
  if (wasEmpty) canvasTimer_ = timers_.after(kDelay, [this] { flushCanvas({}); });
}

// Replaces both maps outright, so entries buffered since the snapshot are gone. A timer still
// running is kept and will flush the restored values; one is started only where none is active.
void BufferedWrites::restore(Snapshot snapshot) {
  content_ = std::move(snapshot.content);
  canvas_ = std::move(snapshot.canvas);
  if (!content_.empty() && !contentTimer_.active()) {
    contentTimer_ = timers_.after(kDelay, [this] { flushContent({}); });
  }
  if (!canvas_.empty() && !canvasTimer_.active()) {
    canvasTimer_ = timers_.after(kDelay, [this] { flushCanvas({}); });
  }
}

bool BufferedWrites::hasPendingWrite(const std::string& projectId) const {
  return content_.contains(projectId) || canvas_.contains(projectId);
}

void BufferedWrites::flushPendingWrites(std::function<void()> done) {
  struct Remaining {
    std::size_t count = 0;
    std::function<void()> done;
  };
  // Counted before flushing, because the flushes empty both maps. Two documents and one canvas
  // give 3, and `done` runs when the third write settles, failed or not.
  auto remaining =
      std::make_shared<Remaining>(Remaining{content_.size() + canvas_.size(), std::move(done)});
  if (remaining->count == 0) {
    if (remaining->done) remaining->done();
    return;
  }
  auto settled = [remaining] {
    if (--remaining->count == 0 && remaining->done) remaining->done();
  };
  flushContent(settled);
  flushCanvas(settled);
}

void BufferedWrites::flushContent(std::function<void()> settled) {
  // Releasing a handle whose timer already fired is harmless; releasing it
  // here keeps a later first entry free to start a fresh timer.
  contentTimer_ = TimerHandle();
  // Taking the map first leaves the member empty, so the next buffered entry starts its own timer.
  PendingMap pending = std::exchange(content_, {});
  for (auto& [projectId, entry] : pending) {
    persistence_.persistInBackground(
        "updateProjectContent",
        [projectId, entry](Repository& repository) {
          // The closure owns copies of the id and entry because it runs later and may be run again
          // on a retry.
          repository.updateProjectContent(projectId, entry.value, entry.updatedAt);
        },
        settled);
  }
}

void BufferedWrites::flushCanvas(std::function<void()> settled) {
  canvasTimer_ = TimerHandle();
  PendingMap pending = std::exchange(canvas_, {});
  for (auto& [projectId, entry] : pending) {
    persistence_.persistInBackground(
        "updateProjectCanvas",
        [projectId, entry](Repository& repository) {
          repository.updateProjectCanvas(projectId, entry.value, entry.updatedAt);
        },
        settled);
  }
}

}  // namespace veltra
