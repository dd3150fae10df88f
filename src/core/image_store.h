#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "core/clock.h"
#include "core/storage_queue.h"

namespace veltra {

// Memory the cached pictures may take (data URL characters).
inline constexpr std::size_t kImageCacheBytes = 64 * 1024 * 1024;

// The picture store as the engine sees it: an in-memory cache over the
// `images` table, bounded by kImageCacheBytes (least recently used pictures
// leave first and are read again from storage when asked for). Lives on the engine thread; completions
// arrive there through the storage queue's executor.
class ImageStore {
 public:
  // A data URL shared without copying; null means "no such image".
  using ImageData = std::shared_ptr<const std::string>;
  using LoadDone = std::function<void(ImageData dataUrl)>;

  ImageStore(StorageQueue& queue, const Clock& clock, std::size_t cacheBytes = kImageCacheBytes);
  ~ImageStore();
  ImageStore(const ImageStore&) = delete;
  ImageStore& operator=(const ImageStore&) = delete;

  // Caches the picture and returns its hash at once; the record is written
  // in the background unless one with that hash exists (recording an `images`
  // outbox entry while sync is active). `done` receives the storage outcome.
  std::string saveImage(const std::string& dataUrl, StorageQueue::Done done = {});

  // The data URL of a hash: from the cache (`done` runs before this returns),
  // else from storage, sharing one read among overlapping loads of the same
  // hash. A storage error is logged and yields null.
  void loadImage(const std::string& hash, LoadDone done);

  // The cached data URL, or null, without touching storage (a hit counts as
  // a use).
  ImageData peekImage(const std::string& hash) const;

 private:
  struct State;
  StorageQueue& queue_;
  const Clock& clock_;
  std::shared_ptr<State> state_;  // shared weakly with pending completions
};

}  // namespace veltra
