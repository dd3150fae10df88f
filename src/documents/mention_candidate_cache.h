#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/entities.h"
#include "documents/mentions.h"

namespace veltra {

// The "@" picker's candidates, answered per keystroke. Trimmed and lower-cased
// task labels are kept between calls and rebuilt only for the tasks that
// changed (tasks are immutable values, so an unchanged pointer is an
// unchanged task), with their collation keys for the cache's locale. Lives on
// the engine thread.
class MentionCandidateCache {
 public:
  // See mentionCandidates(); `projects` is the live project list.
  std::vector<MentionCandidate> candidates(const std::shared_ptr<const ProjectList>& projects,
                                           std::string_view query, std::string_view locale,
                                           std::size_t limit = 20);

 private:
  struct Entry {
    ProjectPtr project;
    TaskPtr task;
    std::string label;  // trimmed text, never empty
    std::u16string lower;
    std::string sortKey;
  };
  void refresh(const std::shared_ptr<const ProjectList>& projects, std::string_view locale);

  std::shared_ptr<const ProjectList> projects_;
  std::string locale_;
  std::vector<Entry> entries_;
};

}  // namespace veltra
