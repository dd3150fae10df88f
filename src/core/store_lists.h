#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// Building changed copies of the store's immutable collections.

namespace veltra {

template <typename T>
std::shared_ptr<const std::vector<T>> withAppended(const std::vector<T>& list, T item) {
  auto next = std::make_shared<std::vector<T>>();
  next->reserve(list.size() + 1);
  next->assign(list.begin(), list.end());
  next->push_back(std::move(item));
  return next;
}

template <typename T>
std::shared_ptr<const std::vector<T>> withReplaced(const std::vector<T>& list, std::size_t index,
                                                   T item) {
  auto next = std::make_shared<std::vector<T>>(list);
  (*next)[index] = std::move(item);
  return next;
}

template <typename T>
std::shared_ptr<const std::vector<T>> withRemovedAt(const std::vector<T>& list, std::size_t index) {
  auto next = std::make_shared<std::vector<T>>(list);
  next->erase(next->begin() + static_cast<std::ptrdiff_t>(index));
  return next;
}

// Entries whose id is in `ids` removed.
template <typename T>
std::shared_ptr<const std::vector<T>> withoutIds(const std::vector<T>& list,
                                                 const std::unordered_set<std::string>& ids) {
  auto next = std::make_shared<std::vector<T>>();
  next->reserve(list.size());
  for (const auto& entry : list) {
    if (!ids.contains(entry->id)) next->push_back(entry);
  }
  return next;
}

// Fills the positions of the entries selected by `inGroup`, in turn, with the
// group's entries listed in `orderedIds` (unknown and repeated ids skipped)
// followed by the group's unlisted entries in their current order. Entries
// outside the group keep their positions; nothing is lost or duplicated.
template <typename T, typename InGroup>
std::vector<T> reorderedGroup(const std::vector<T>& list, InGroup inGroup,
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
  std::vector<T> result = list;
  std::size_t next = 0;
  for (auto& entry : result) {
    if (inGroup(*entry)) entry = sequence[next++];
  }
  return result;
}

// Text without leading and trailing white space (ASCII and Unicode spaces).
std::string trimText(std::string_view text);

}  // namespace veltra
