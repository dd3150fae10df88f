#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "core/clock.h"
#include "core/storage_queue.h"

namespace veltra {

struct StoreState;

// Adds the hash of every image reference in a JSON text (document or
// canvas), wherever it stands: image nodes, canvas picture cards.
void collectImageReferences(std::string_view jsonText, std::unordered_set<std::string>& hashes);

// The hashes of every picture a document or canvas refers to, of live and of
// trashed projects (a trashed project can be restored with its pictures).
std::unordered_set<std::string> referencedImageHashes(const StoreState& state);

// Removes, in the background and in one transaction, the `images` records
// created before `createdBefore` whose hashes are not in `keep`; `done` gets
// the number removed (0 after a storage error, which is logged). Run it once
// after the workspace is loaded, with the start of the run as `createdBefore`:
// a picture stored during the run may be waiting for the document that refers
// to it, and every picture the loaded documents refer to stays for the run,
// so undo in an open editor finds them.
void removeUnusedImages(StorageQueue& queue, std::unordered_set<std::string> keep, Millis createdBefore,
                        std::function<void(std::size_t removed)> done = {});

}  // namespace veltra
