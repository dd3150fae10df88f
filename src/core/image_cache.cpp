/*
 * Keeps a recency list and a hash map in step: each map entry holds an iterator to its list node,
 * which `splice` moves to the front without invalidating it.
 */
#include "core/image_cache.h"

namespace veltra {

ImageCache::ImageData ImageCache::find(const std::string& hash) {
  const auto it = entries_.find(hash);
  if (it == entries_.end()) return nullptr;
  recency_.splice(recency_.begin(), recency_, it->second.recency);
  return it->second.data;
}

void ImageCache::insert(const std::string& hash, ImageData data) {
  // Replacing frees the old size before the bound is checked; a null or oversized `data` still
  // drops the old picture.
  erase(hash);
  if (!data || data->size() > capacity_) return;
  while (!recency_.empty() && bytes_ + data->size() > capacity_) erase(recency_.back());
  recency_.push_front(hash);
  bytes_ += data->size();
  entries_.emplace(hash, Entry{std::move(data), recency_.begin()});
}

void ImageCache::erase(const std::string& hash) {
  const auto it = entries_.find(hash);
  if (it == entries_.end()) return;
  bytes_ -= it->second.data->size();
  recency_.erase(it->second.recency);
  entries_.erase(it);
}

}  // namespace veltra
