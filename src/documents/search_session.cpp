#include "documents/search_session.h"

namespace veltra {

std::vector<SearchGroup> SearchSession::search(const StoreState& state, std::string_view query,
                                               std::string_view locale, std::size_t hitsPerGroup) {
  const std::vector<SearchEntry>& entries = cache_.entriesFor(state);
  std::u16string key = searchKey(query);
  // Matched on the lower-cased keys themselves: what the entries are
  // compared with, whatever lower-casing did to the typed text.
  const std::size_t offset = key_.empty() ? std::u16string::npos : key.find(key_);
  if (matchesBuild_ == cache_.buildCount() && offset != std::u16string::npos) {
    lastScanned_ = matches_.size();
    matches_ = narrowMatches(entries, matches_, key, offset);
  } else {
    lastScanned_ = entries.size();
    matches_ = matchEntries(entries, key);
  }
  matchesBuild_ = cache_.buildCount();
  key_ = std::move(key);
  return rankMatches(entries, matches_, key_, locale, hitsPerGroup);
}

}  // namespace veltra
