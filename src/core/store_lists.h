#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/chunked_list.h"

// Building changed copies of the store's immutable collections.

namespace veltra {

template <typename T>
std::shared_ptr<const ChunkedList<T>> withAppended(const ChunkedList<T>& list, T item) {
  auto next = std::make_shared<ChunkedList<T>>(list);
  next->push_back(std::move(item));
  return next;
}

template <typename T>
std::shared_ptr<const ChunkedList<T>> withReplaced(const ChunkedList<T>& list, std::size_t index,
                                                   T item) {
  auto next = std::make_shared<ChunkedList<T>>(list);
  next->set(index, std::move(item));
  return next;
}

template <typename T>
std::shared_ptr<const ChunkedList<T>> withRemovedAt(const ChunkedList<T>& list, std::size_t index) {
  auto next = std::make_shared<ChunkedList<T>>(list);
  next->erase(index);
  return next;
}

// Entries whose id is in `ids` removed.
template <typename T>
std::shared_ptr<const ChunkedList<T>> withoutIds(const ChunkedList<T>& list,
                                                 const std::unordered_set<std::string>& ids) {
  std::vector<T> kept;
  kept.reserve(list.size());
  for (const auto& entry : list) {
    if (!ids.contains(entry->id)) kept.push_back(entry);
  }
  return std::make_shared<const ChunkedList<T>>(kept);
}

// Fills the positions of the entries selected by `inGroup`, in turn, with the
// group's entries listed in `orderedIds` (unknown and repeated ids skipped)
// followed by the group's unlisted entries in their current order. Entries
// outside the group keep their positions; nothing is lost or duplicated.
template <typename List, typename InGroup, typename T = typename List::value_type>
std::vector<T> reorderedGroup(const List& list, InGroup inGroup,
                              const std::vector<std::string>& orderedIds) {
  std::vector<T> group;
  std::unordered_map<std::string_view, const T*> byId;
  for (const auto& entry : list) {
    if (!inGroup(*entry)) continue;
    group.push_back(entry);
    byId.emplace(entry->id, &entry);
  }
  std::vector<T> sequence;
  sequence.reserve(group.size());
  std::unordered_set<std::string> used;
  for (const auto& id : orderedIds) {
    const auto found = byId.find(id);
    if (found != byId.end() && used.insert(id).second) sequence.push_back(*found->second);
  }
  for (const auto& entry : group) {
    if (!used.contains(entry->id)) sequence.push_back(entry);
  }
  std::vector<T> result(list.begin(), list.end());
  std::size_t next = 0;
  for (auto& entry : result) {
    if (inGroup(*entry)) entry = sequence[next++];
  }
  return result;
}

// Text without leading and trailing white space (ASCII and Unicode spaces).
std::string trimText(std::string_view text);

}  // namespace veltra
