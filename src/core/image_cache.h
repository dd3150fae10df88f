#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>

namespace veltra {

// Pictures kept in memory, bounded by their total size: when a new one would
// go over the bound, the least recently used ones leave first. A picture
// larger than the whole bound is not kept. Not thread-safe.
class ImageCache {
 public:
  using ImageData = std::shared_ptr<const std::string>;

  explicit ImageCache(std::size_t capacityBytes) : capacity_(capacityBytes) {}

  // The data of `hash` (now the most recently used), or null.
  ImageData find(const std::string& hash);
  // Keeps `data` under `hash` as the most recently used, evicting as needed.
  void insert(const std::string& hash, ImageData data);

  std::size_t bytes() const { return bytes_; }
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    ImageData data;
    std::list<std::string>::iterator recency;
  };

  void erase(const std::string& hash);

  std::size_t capacity_;
  std::size_t bytes_ = 0;
  std::list<std::string> recency_;  // most recently used first
  std::unordered_map<std::string, Entry> entries_;
};

}  // namespace veltra
