#include "views/view_task.h"

#include "documents/document_index.h"

namespace veltra {

std::vector<ViewTask> gatherViewTasks(const ProjectList& projects, DocumentIndexCache* sections) {
  std::size_t count = 0;
  for (const ProjectPtr& project : projects) count += project->tasks.size();
  std::vector<ViewTask> rows;
  rows.reserve(count);
  for (const ProjectPtr& project : projects) {
    if (project->tasks.empty()) continue;
    std::shared_ptr<const DocumentIndex> index;
    if (sections) index = sections->indexFor(project->id, project->content);
    for (const TaskPtr& task : project->tasks) {
      ViewTask row{task, project, std::nullopt};
      if (index) {
        const auto found = index->taskSections.find(task->id);
        if (found != index->taskSections.end()) row.context = found->second.heading;
      }
      rows.push_back(std::move(row));
    }
  }
  return rows;
}

}  // namespace veltra
