#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/store_state.h"
#include "documents/document_index.h"
#include "documents/search.h"

namespace veltra {

// The search entries of the live workspace, prepared once and reused for
// every query until projects or folders change. The store replaces its
// project and folder lists on every change, so the lists' identity is the
// key. A rebuild keeps the entries of every project that is still the same
// value and reads document text and headings from the document index cache,
// so one edit costs one project's entries. Engine thread only.
class SearchEntryCache {
 public:
  // The entries for `state`, rebuilt first when its lists are not the ones
  // the entries were made from.
  const std::vector<SearchEntry>& entriesFor(const StoreState& state);

  // How many times the entries were (re)built; for tests and diagnostics.
  std::size_t buildCount() const { return buildCount_; }

 private:
  struct ProjectSlice {
    ProjectPtr project;  // the value the entries were made from
    std::size_t begin = 0;
    std::size_t end = 0;
  };

  void rebuild(const StoreState& state);

  std::shared_ptr<const ProjectList> projects_;
  std::shared_ptr<const FolderList> folders_;
  bool built_ = false;
  std::vector<SearchEntry> entries_;
  std::unordered_map<std::string, ProjectSlice> slices_;
  DocumentIndexCache indexes_;
  std::size_t buildCount_ = 0;
};

}  // namespace veltra
