/*
 * Flattens the tasks of a project list into one vector of borrowed rows and, given a cache, links
 * each task found in its document's index to its section heading.
 */
#include "views/view_task.h"

#include "documents/document_index.h"

namespace veltra {

GatheredTasks gatherViewTasks(const ProjectList& projects, DocumentIndexCache* sections) {
  std::size_t count = 0;
  for (const ProjectPtr& project : projects) count += project->tasks.size();
  GatheredTasks gathered;
  gathered.rows.reserve(count);
  for (const ProjectPtr& project : projects) {
    if (project->tasks.empty()) continue;
    const DocumentIndex* index = nullptr;
    if (sections) {
      // Rows point into this index, so the result must share its ownership. When the vector grows
      // only the shared pointers move, and the headings stay where they are.
      gathered.sections.push_back(sections->indexFor(project->id, project->content));
      index = gathered.sections.back().get();
    }
    for (const TaskPtr& task : project->tasks) {
      ViewTask row{task.get(), project.get(), nullptr};
      if (index) {
        const auto found = index->taskSections.find(task->id);
        if (found != index->taskSections.end()) row.context = &found->second.heading;
      }
      gathered.rows.push_back(row);
    }
  }
  return gathered;
}

}  // namespace veltra
