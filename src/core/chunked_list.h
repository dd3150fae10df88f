#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

namespace veltra {

// A sequence whose copies share structure. The entries sit in chunks of at
// most kChunkCapacity behind shared pointers to const, so copying the list
// copies only its spine (one pointer per chunk) and an edit copies the one
// chunk it touches: on 10,000 entries an edit copies about 220 pointers
// instead of 10,000. Two lists holding the same chunk at the same position
// hold the same entries there, which lets a comparison skip it.
//
// Entries that point to something with an `id` can also be found by id
// through a table built on first use and shared by the copies and edits that
// keep every id in place (replacing an entry by one with the same id).
template <typename T>
class ChunkedList {
 public:
  using value_type = T;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;
  using reference = const T&;
  using const_reference = const T&;
  using Chunk = std::vector<T>;
  using ChunkPtr = std::shared_ptr<const Chunk>;

  static constexpr std::size_t kChunkCapacity = 64;
  static constexpr bool kHasIds = requires(const T& entry) { std::string_view(entry->id); };
  // Below this length a scan is cheaper than building the table of ids.
  static constexpr std::size_t kScannedBelow = 128;

  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = const T*;
    using reference = const T&;

    const_iterator() = default;
    reference operator*() const { return (**chunk_)[offset_]; }
    pointer operator->() const { return &**this; }
    const_iterator& operator++() {
      if (++offset_ == (*chunk_)->size()) {
        ++chunk_;
        offset_ = 0;
      }
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++*this;
      return before;
    }
    bool operator==(const const_iterator&) const = default;

   private:
    friend class ChunkedList;
    const_iterator(const ChunkPtr* chunk, std::size_t offset) : chunk_(chunk), offset_(offset) {}
    const ChunkPtr* chunk_ = nullptr;
    std::size_t offset_ = 0;
  };
  using iterator = const_iterator;

  ChunkedList() = default;
  ChunkedList(std::initializer_list<T> items) : ChunkedList(items.begin(), items.end()) {}
  // Implicit: a plain vector (a loaded workspace, a fixture) converts.
  ChunkedList(const std::vector<T>& items) : ChunkedList(items.begin(), items.end()) {}
  template <std::input_iterator Iterator>
  ChunkedList(Iterator first, Iterator last) {
    Chunk chunk;
    for (; first != last; ++first) {
      if (chunk.size() == kChunkCapacity) appendChunk(std::exchange(chunk, {}));
      if (chunk.empty()) chunk.reserve(kChunkCapacity);
      chunk.push_back(*first);
    }
    if (!chunk.empty()) appendChunk(std::move(chunk));
  }

  std::size_t size() const { return ends_.empty() ? 0 : ends_.back(); }
  bool empty() const { return chunks_.empty(); }
  const_iterator begin() const { return const_iterator(chunks_.data(), 0); }
  const_iterator end() const { return const_iterator(chunks_.data() + chunks_.size(), 0); }
  const T& operator[](std::size_t index) const {
    const auto [chunk, offset] = locate(index);
    return (*chunks_[chunk])[offset];
  }
  const T& at(std::size_t index) const {
    if (index >= size()) throw std::out_of_range("ChunkedList::at");
    return (*this)[index];
  }
  const T& front() const { return chunks_.front()->front(); }
  const T& back() const { return chunks_.back()->back(); }

  // Edits. Each copies the chunk it touches and the spine; other copies of
  // the list keep their entries.
  void set(std::size_t index, T value) {
    const auto [chunk, offset] = locate(index);
    if constexpr (kHasIds) {
      if ((*chunks_[chunk])[offset]->id != value->id) ids_ = std::make_shared<IdTable>();
    }
    auto copy = std::make_shared<Chunk>(*chunks_[chunk]);
    (*copy)[offset] = std::move(value);
    chunks_[chunk] = std::move(copy);
  }

  void push_back(T value) {
    ids_ = std::make_shared<IdTable>();
    if (chunks_.empty() || chunks_.back()->size() >= kChunkCapacity) {
      appendChunk(Chunk{std::move(value)});
      return;
    }
    auto copy = copyWithRoom(*chunks_.back(), 1);
    copy->push_back(std::move(value));
    chunks_.back() = std::move(copy);
    ++ends_.back();
  }

  // Inserts before `index` (at the end when `index` is the size).
  void insert(std::size_t index, T value) {
    if (index >= size()) {
      push_back(std::move(value));
      return;
    }
    ids_ = std::make_shared<IdTable>();
    const auto [chunk, offset] = locate(index);
    auto copy = copyWithRoom(*chunks_[chunk], 1);
    copy->insert(copy->begin() + static_cast<std::ptrdiff_t>(offset), std::move(value));
    if (copy->size() > kChunkCapacity) {
      // Split in halves so that later inserts nearby do not split again at once.
      const auto middle = copy->begin() + static_cast<std::ptrdiff_t>(copy->size() / 2);
      auto tail = std::make_shared<Chunk>(std::make_move_iterator(middle),
                                          std::make_move_iterator(copy->end()));
      copy->erase(middle, copy->end());
      chunks_.insert(chunks_.begin() + static_cast<std::ptrdiff_t>(chunk) + 1, std::move(tail));
      ends_.emplace_back();
    }
    chunks_[chunk] = std::move(copy);
    recountFrom(chunk);
  }

  void erase(std::size_t index) {
    ids_ = std::make_shared<IdTable>();
    const auto [chunk, offset] = locate(index);
    auto copy = std::make_shared<Chunk>(*chunks_[chunk]);
    copy->erase(copy->begin() + static_cast<std::ptrdiff_t>(offset));
    if (copy->empty()) {
      chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(chunk));
      ends_.pop_back();
      recountFrom(chunk);
      return;
    }
    chunks_[chunk] = std::move(copy);
    // A chunk worn down by removals joins its successor, so that the spine
    // does not grow towards one chunk per entry.
    if (chunks_[chunk]->size() < kChunkCapacity / 4 && chunk + 1 < chunks_.size() &&
        chunks_[chunk]->size() + chunks_[chunk + 1]->size() <= kChunkCapacity) {
      auto joined = copyWithRoom(*chunks_[chunk], chunks_[chunk + 1]->size());
      joined->insert(joined->end(), chunks_[chunk + 1]->begin(), chunks_[chunk + 1]->end());
      chunks_[chunk] = std::move(joined);
      chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(chunk) + 1);
      ends_.pop_back();
    }
    recountFrom(chunk);
  }

  // Position of the first entry with this id. Short lists are scanned; longer
  // ones build the shared table once and then answer by bisection.
  std::optional<std::size_t> indexOfId(std::string_view id) const
    requires kHasIds
  {
    if (size() < kScannedBelow || !ids_) {
      std::size_t index = 0;
      for (const auto& entry : *this) {
        if (entry->id == id) return index;
        ++index;
      }
      return std::nullopt;
    }
    std::call_once(ids_->built, [this] { fillIdTable(*ids_); });
    const std::size_t hash = std::hash<std::string_view>{}(id);
    const auto& byHash = ids_->byHash;
    auto it = std::lower_bound(byHash.begin(), byHash.end(), std::pair{hash, std::size_t{0}});
    for (; it != byHash.end() && it->first == hash; ++it) {
      if ((*this)[it->second]->id == id) return it->second;
    }
    return std::nullopt;
  }

  std::vector<T> toVector() const { return std::vector<T>(begin(), end()); }

  // Calls visit(index), in increasing order, for every index below the larger
  // size whose entry is not provably the same in both lists. Chunks the lists
  // share at the same position are skipped, so comparing a list with an edit
  // of it costs what the edit touched.
  template <typename Visit>
  void forEachIndexNotSharedWith(const ChunkedList& other, Visit visit) const {
    std::size_t otherChunk = 0;
    for (std::size_t chunk = 0; chunk < chunks_.size(); ++chunk) {
      const std::size_t start = startOf(chunk);
      while (otherChunk < other.chunks_.size() && other.ends_[otherChunk] <= start) ++otherChunk;
      const bool shared = otherChunk < other.chunks_.size() && other.startOf(otherChunk) == start &&
                          other.chunks_[otherChunk] == chunks_[chunk];
      if (shared) continue;
      for (std::size_t index = start; index < ends_[chunk]; ++index) visit(index);
    }
    for (std::size_t index = size(); index < other.size(); ++index) visit(index);
  }

  // The chunks in order (for tests and diagnostics).
  const std::vector<ChunkPtr>& chunks() const { return chunks_; }

 private:

  // (hash of id, position) sorted, so equal hashes list positions in order
  // and the first match is the first entry with the id.
  struct IdTable {
    std::once_flag built;
    std::vector<std::pair<std::size_t, std::size_t>> byHash;
  };

  void fillIdTable(IdTable& table) const {
    table.byHash.reserve(size());
    std::size_t index = 0;
    for (const auto& entry : *this) {
      table.byHash.emplace_back(std::hash<std::string_view>{}(entry->id), index++);
    }
    std::sort(table.byHash.begin(), table.byHash.end());
  }

  struct Position {
    std::size_t chunk;
    std::size_t offset;
  };

  Position locate(std::size_t index) const {
    const auto found = std::upper_bound(ends_.begin(), ends_.end(), index);
    const auto chunk = static_cast<std::size_t>(found - ends_.begin());
    return {chunk, index - startOf(chunk)};
  }
  std::size_t startOf(std::size_t chunk) const { return chunk == 0 ? 0 : ends_[chunk - 1]; }

  static std::shared_ptr<Chunk> copyWithRoom(const Chunk& chunk, std::size_t extra) {
    auto copy = std::make_shared<Chunk>();
    copy->reserve(chunk.size() + extra);
    copy->assign(chunk.begin(), chunk.end());
    return copy;
  }

  void appendChunk(Chunk chunk) {
    ends_.push_back(size() + chunk.size());
    chunks_.push_back(std::make_shared<const Chunk>(std::move(chunk)));
  }

  // ends_ must already have one slot per chunk.
  void recountFrom(std::size_t chunk) {
    for (std::size_t at = chunk; at < chunks_.size(); ++at) ends_[at] = startOf(at) + chunks_[at]->size();
  }

  std::vector<ChunkPtr> chunks_;   // never empty ones
  std::vector<std::size_t> ends_;  // ends_[c]: entries in chunks 0..c
  std::shared_ptr<IdTable> ids_ = std::make_shared<IdTable>();
};

}  // namespace veltra
