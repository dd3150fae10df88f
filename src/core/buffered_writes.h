#pragma once

#include <functional>
#include <map>
#include <string>

#include "core/background_persistence.h"
#include "core/clock.h"
#include "core/json_text.h"

namespace veltra {

// Coalesces document and canvas writes: each project's latest value waits up
// to 100 ms and only that value is written. One timer per kind, started by
// the first entry of an empty map and not restarted by later ones.
// Engine thread only.
class BufferedWrites {
 public:
  static constexpr std::chrono::milliseconds kDelay{100};

  BufferedWrites(BackgroundPersistence& persistence, TimerSource& timers);
  BufferedWrites(const BufferedWrites&) = delete;
  BufferedWrites& operator=(const BufferedWrites&) = delete;

  void bufferContent(const std::string& projectId, JsonText document, Millis updatedAt);
  void bufferCanvas(const std::string& projectId, JsonText canvas, Millis updatedAt);

  // Writes everything pending now; `done` runs once every write has settled.
  void flushPendingWrites(std::function<void()> done = {});
  // True while a content or canvas write of the project is waiting.
  bool hasPendingWrite(const std::string& projectId) const;
  // Drops the project's pending document write: the caller writes a newer
  // document of the project itself.
  void supersedeContent(const std::string& projectId) { content_.erase(projectId); }

  struct Pending {
    JsonText value;
    Millis updatedAt = 0;
  };
  using PendingMap = std::map<std::string, Pending>;
  struct Snapshot {
    PendingMap content;
    PendingMap canvas;
  };
  // What waits now, to put back with `restore` when an operation is undone.
  Snapshot pending() const { return {content_, canvas_}; }
  void restore(Snapshot snapshot);

 private:
  void flushContent(std::function<void()> settled);
  void flushCanvas(std::function<void()> settled);

  BackgroundPersistence& persistence_;
  TimerSource& timers_;
  PendingMap content_;
  PendingMap canvas_;
  TimerHandle contentTimer_;
  TimerHandle canvasTimer_;
};

}  // namespace veltra
