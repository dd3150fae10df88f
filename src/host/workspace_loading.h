#pragma once

#include <functional>

namespace veltra {

class ProjectStore;

// Loads the workspace and, once loaded, seeds it when there is no live
// project. A failed load leaves `hydrationError` set; the interface offers
// "Retry", which calls this again. `done` runs on the engine thread either way.
void hydrateAndSeed(ProjectStore& store, std::function<void()> done = {});

}  // namespace veltra
