/*
 * Finds the pictures that projects still mention and deletes older stored ones that none mentions.
 * The caller gathers the hashes to keep from the loaded state, then hands them to a job on the
 * storage queue, which compares them with the stored hashes and passes the count to a completion
 * callback.
 */
#include "core/image_collection.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <string_view>

#include "core/image_references.h"
#include "core/image_table.h"
#include "core/sqlite_database.h"
#include "core/storage_session.h"
#include "core/store_state.h"

namespace veltra {

namespace {

constexpr std::size_t kHashLength = 64;

}  // namespace

void collectImageReferences(std::string_view text, std::unordered_set<std::string>& hashes) {
  std::size_t at = text.find(kImageReferencePrefix);
  while (at != std::string_view::npos) {
    // `substr` is cut short at the end of the text, so a truncated hash fails the length test.
    const std::string_view hash = text.substr(at + kImageReferencePrefix.size(), kHashLength);
    const bool complete = hash.size() == kHashLength && std::all_of(hash.begin(), hash.end(), [](unsigned char c) {
      return std::isxdigit(c) != 0;
    });
    if (complete) hashes.emplace(hash);
    // Resumes right after the prefix, not after the hash, so a malformed reference cannot hide one
    // that follows closely.
    at = text.find(kImageReferencePrefix, at + kImageReferencePrefix.size());
  }
}

namespace {

void collectFrom(const std::shared_ptr<const ProjectList>& projects, std::unordered_set<std::string>& hashes) {
  if (!projects) return;
  for (const auto& project : *projects) {
    collectImageReferences(project->content.str(), hashes);
    if (project->canvas) collectImageReferences(project->canvas->str(), hashes);
  }
}

}  // namespace

std::unordered_set<std::string> referencedImageHashes(const StoreState& state) {
  std::unordered_set<std::string> hashes;
  collectFrom(state.projects, hashes);
  collectFrom(state.trashedProjects, hashes);
  return hashes;
}

void removeUnusedImages(StorageQueue& queue, std::unordered_set<std::string> keep, Millis createdBefore,
                        std::function<void(std::size_t removed)> done) {
  // Shared by both callbacks: the first counts, the second reports.
  auto removed = std::make_shared<std::size_t>(0);
  queue.post(
      [keep = std::move(keep), createdBefore, removed](StorageSession& session) {
        ImageTable images(session.database());
        SqliteTransaction transaction(session.database());
        for (const std::string& hash : images.hashesCreatedBefore(createdBefore)) {
          if (keep.contains(hash)) continue;
          images.remove(hash);
          ++*removed;
        }
        transaction.commit();
      },
      [removed, done = std::move(done)](std::exception_ptr error) {
        // A failure part way through can leave a count above 0 although the transaction did not
        // commit, so it is reset before being reported.
        if (error) {
          std::fprintf(stderr, "[imageStore] removing unused pictures failed\n");
          *removed = 0;
        } else if (*removed > 0) {
          std::fprintf(stderr, "[imageStore] removed %zu unused pictures\n", *removed);
        }
        if (done) done(*removed);
      });
}

}  // namespace veltra
