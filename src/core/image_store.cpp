/*
 * Keeps pictures in a memory cache in front of storage work posted to a queue. Saving fills the
 * cache before posting the write, so a load that follows can be answered while the write is still
 * pending. Loads that miss park their callbacks under the hash, and the first of them posts the
 * one read whose completion answers them all.
 */
#include "core/image_store.h"

#include <cstdio>
#include <unordered_map>
#include <vector>

#include "core/image_cache.h"
#include "core/image_references.h"
#include "core/storage_session.h"

namespace veltra {

// Held by a shared pointer so that a pending completion can tell, through its weak pointer,
// whether the store still exists; if not, the parked callbacks are dropped without running.
struct ImageStore::State {
  explicit State(std::size_t cacheBytes) : cache(cacheBytes) {}

  ImageCache cache;
  std::unordered_map<std::string, std::vector<LoadDone>> loading;
};

ImageStore::ImageStore(StorageQueue& queue, const Clock& clock, std::size_t cacheBytes)
    : queue_(queue), clock_(clock), state_(std::make_shared<State>(cacheBytes)) {}

ImageStore::~ImageStore() = default;

std::string ImageStore::saveImage(const std::string& dataUrl, StorageQueue::Done done) {
  std::string hash = imageHash(dataUrl);
  state_->cache.insert(hash, std::make_shared<const std::string>(dataUrl));
  ImageRecord record{hash, dataUrl, static_cast<std::int64_t>(dataUrl.size()), clock_.nowMs()};
  queue_.post(
      [record = std::move(record)](StorageSession& session) { session.saveImageRecord(record); },
      std::move(done));
  return hash;
}

void ImageStore::loadImage(const std::string& hash, LoadDone done) {
  if (auto cached = state_->cache.find(hash)) {
    done(std::move(cached));
    return;
  }
  auto [waiting, first] = state_->loading.try_emplace(hash);
  waiting->second.push_back(std::move(done));
  if (!first) return;

  auto result = std::make_shared<ImageData>();
  queue_.post(
      [hash, result](StorageSession& session) {
        if (auto record = session.readImage(hash)) {
          *result = std::make_shared<const std::string>(std::move(record->data));
        }
      },
      [weakState = std::weak_ptr<State>(state_), hash, result](std::exception_ptr error) {
        const auto state = weakState.lock();
        if (!state) return;
        if (error) {
          std::fprintf(stderr, "[imageStore] loadImage(%s) failed\n", hash.c_str());
          result->reset();
        } else if (*result) {
          state->cache.insert(hash, *result);
        }
        const auto waiting = state->loading.find(hash);
        if (waiting == state->loading.end()) return;
        // The list is moved out and its entry erased before any callback runs, because a callback
        // may load the same hash again and would otherwise change the map and vector in use here.
        std::vector<LoadDone> callbacks = std::move(waiting->second);
        state->loading.erase(waiting);
        for (auto& callback : callbacks) callback(*result);
      });
}

ImageStore::ImageData ImageStore::peekImage(const std::string& hash) const {
  return state_->cache.find(hash);
}

}  // namespace veltra
