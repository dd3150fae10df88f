#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/entities.h"

namespace veltra {

// Full copies of tasks whose spans left their documents, kept in memory for
// the life of the engine (never stored) so that undo or a paste of the cut
// text can bring a task back with its id, status, priority and dates. One
// registry serves the whole workspace; task ids are unique across projects.
class DetachedTaskRegistry {
 public:
  // Keeps `task`, replacing an older copy of the same id.
  void keep(const Task& task);
  bool holds(std::string_view taskId) const;
  // Removes and returns the copy of `taskId`, if held.
  std::optional<Task> take(std::string_view taskId);
  // Moves the copy of `fromId` under `task.id` with the given id, mark id and
  // text; false (and no change) when `fromId` is not held or `text` is blank.
  bool rekey(std::string_view fromId, const std::string& toId, const std::string& markId,
             std::string_view text);
  std::size_t size() const { return tasks_.size(); }

 private:
  std::unordered_map<std::string, Task> tasks_;
};

}  // namespace veltra
