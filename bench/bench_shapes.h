#pragma once

#include <cstdint>

#include "workspace_generator.h"

namespace veltra::bench {

// The two workspaces every benchmark runs on: shape 0 is 1,000 projects with
// 20,000 tasks, shape 1 is 10,000 projects with 100,000 tasks.
inline WorkspaceShape benchShape(std::int64_t index) {
  WorkspaceShape shape;
  if (index == 1) {
    shape.projects = 10'000;
    shape.tasks = 100'000;
  }
  return shape;
}

}  // namespace veltra::bench
