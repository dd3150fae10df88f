#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/store_state.h"
#include "documents/search.h"
#include "documents/search_entry_cache.h"

namespace veltra {

// The workspace search as the palette uses it, one keystroke after another:
// the workspace's entries (kept by a SearchEntryCache) and the matches of the
// last query. A query whose key contains the last key (the next keystroke,
// usually) is matched against the last query's matches only; any other query,
// and any query after the entries were rebuilt, against every entry. Either
// way the answer is what querySearch over the current entries answers.
// Engine thread only.
class SearchSession {
 public:
  // The groups for `query` over the live workspace of `state` (see querySearch).
  std::vector<SearchGroup> search(const StoreState& state, std::string_view query, std::string_view locale,
                                  std::size_t hitsPerGroup);

  // How many entries the last search matched the query against.
  std::size_t lastScanned() const { return lastScanned_; }
  // How many times the entries were (re)built.
  std::size_t buildCount() const { return cache_.buildCount(); }

 private:
  SearchEntryCache cache_;
  std::size_t matchesBuild_ = 0;  // the entries' buildCount that `matches_` index into
  std::u16string key_;            // the last key; empty when `matches_` hold nothing to narrow
  std::vector<EntryMatch> matches_;
  std::size_t lastScanned_ = 0;
};

}  // namespace veltra
