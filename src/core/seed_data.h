#pragma once

#include <vector>

#include "core/entities.h"

namespace veltra {

// The seven sample projects a first start fills an empty workspace with, in
// their fixed order ("Website Redesign" first). Ages are counted back from
// `now`; every task's text is marked in its project's document by its own
// taskId and markId.
std::vector<Project> buildSeedProjects(Millis now);

}  // namespace veltra
