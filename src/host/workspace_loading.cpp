/*
 * Seeds from inside the hydrate callback and only if `hydrated` is set, so a failed load never
 * passes for empty.
 */
#include "host/workspace_loading.h"

#include "core/project_store.h"

namespace veltra {

void hydrateAndSeed(ProjectStore& store, std::function<void()> done) {
  store.hydrate([&store, done = std::move(done)] {
    const StoreState& state = store.state();
    if (state.hydrated && (!state.projects || state.projects->empty())) store.initSeedData();
    if (done) done();
  });
}

}  // namespace veltra
