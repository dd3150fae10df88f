// The kept All Tasks rows: a request for a view state already computed over
// the same workspace answers the same rows as computing afresh, and any change
// of the workspace is seen at once.
#include <gtest/gtest.h>

#include <functional>

#include "../document_builders.h"
#include "documents/document_index.h"
#include "view_fixtures.h"
#include "views/all_tasks_rows.h"

namespace veltra::test {
namespace {

// The ids of every row of the rows, group by group with a mark after each
// group, so that two results compare whole.
Ids flattened(const AllTasksRows& rows) {
  Ids ids;
  const auto add = [&ids](const std::vector<ViewTask>& group) {
    const Ids more = idsOf(group);
    ids.insert(ids.end(), more.begin(), more.end());
    ids.push_back("|");
  };
  add(rows.rows);
  for (const auto& column : rows.kanban) add(column);
  add(rows.timeline.noDate);
  add(rows.timeline.overdue);
  for (const auto& day : rows.timeline.days) add(day);
  for (const auto& [bucket, members] : rows.buckets) {
    ids.push_back(std::string(toString(bucket)));
    add(members);
  }
  ids.push_back(std::to_string(rows.total) + "/" + std::to_string(rows.filtered));
  return ids;
}

Ids uncached(const ProjectList& projects, const AllTasksViewState& state) {
  return flattened(allTasksRows(gatherViewTasks(projects, nullptr).rows, state));
}

std::shared_ptr<const ProjectList> workspace() {
  return std::make_shared<const ProjectList>(ProjectList{
      makeProject({"beta", "Beta"}, {{"b-high", NS, HIGH, at("2025-03-06T09:00:00Z"), 1},
                                     {"b-done", DONE, MED, at("2025-03-04T09:00:00Z"), 2},
                                     {"b-late", IP, LOW, at("2025-03-01T09:00:00Z"), 3}}),
      makeProject({"alpha", "Alpha"}, {{"a-open", NS, MED, std::nullopt, 4},
                                       {"a-soon", NS, MED, at("2025-03-05T18:00:00Z"), 5, "Review notes"}}),
  });
}

// A copy of the list with one task replaced, as the store makes it.
std::shared_ptr<const ProjectList> withTask(const ProjectList& projects, const std::string& taskId,
                                            const std::function<void(Task&)>& edit) {
  ProjectList next = projects;
  for (std::size_t index = 0; index < next.size(); ++index) {
    const ProjectPtr& project = next[index];
    for (std::size_t i = 0; i < project->tasks.size(); ++i) {
      if (project->tasks[i]->id != taskId) continue;
      Project copy = *project;
      Task task = *copy.tasks[i];
      edit(task);
      copy.tasks[i] = std::make_shared<const Task>(std::move(task));
      next.set(index, std::make_shared<const Project>(std::move(copy)));
      break;
    }
  }
  return std::make_shared<const ProjectList>(std::move(next));
}

std::shared_ptr<const ProjectList> withProjectName(const ProjectList& projects, const std::string& projectId,
                                                   const std::string& name) {
  ProjectList next = projects;
  for (std::size_t index = 0; index < next.size(); ++index) {
    if (next[index]->id != projectId) continue;
    Project copy = *next[index];
    copy.name = name;
    next.set(index, std::make_shared<const Project>(std::move(copy)));
  }
  return std::make_shared<const ProjectList>(std::move(next));
}

AllTasksViewState stateOf(AllTasksLayout layout) {
  AllTasksViewState state;
  state.layout = layout;
  state.todayKey = "2025-03-05";
  state.zone = "UTC";
  state.language = "en";
  return state;
}

TEST(AllTasksRowsCache, EveryLayoutAnswersAgainAsComputedAfresh) {
  const auto projects = workspace();
  AllTasksViewState table = stateOf(AllTasksLayout::Table);
  table.tableSort = {TableField::Project, false};
  AllTasksViewState kanban = stateOf(AllTasksLayout::Kanban);
  kanban.droppedOnDone = {{"b-high", TaskStatus::InProgress}};
  AllTasksViewState departing = stateOf(AllTasksLayout::List);
  departing.departing = {"b-done"};
  AllTasksViewState search = stateOf(AllTasksLayout::List);
  search.filters.searchQuery = "review";
  const AllTasksViewState states[] = {stateOf(AllTasksLayout::List), table, kanban,
                                      stateOf(AllTasksLayout::Timeline), stateOf(AllTasksLayout::DueBuckets),
                                      departing, search};
  AllTasksRowsCache cache;
  DocumentIndexCache sections;
  // Twice round: the second pass answers from the kept rows (more states than it keeps).
  for (int pass = 0; pass < 2; ++pass) {
    for (const AllTasksViewState& state : states) {
      const AllTasksRows& rows = cache.rowsFor(projects, state, sections);
      EXPECT_EQ(flattened(rows), uncached(*projects, state)) << "layout " << static_cast<int>(state.layout);
      // Asked again at once (the next window): the same rows.
      EXPECT_EQ(flattened(cache.rowsFor(projects, state, sections)), flattened(rows));
    }
  }
  EXPECT_EQ(idsOf(cache.rowsFor(projects, departing, sections).rows), (Ids{"b-high", "b-done", "a-soon", "a-open", "b-late"}));
}

TEST(AllTasksRowsCache, AnEditedWorkspaceIsNeverAnsweredFromTheOldRows) {
  auto projects = workspace();
  AllTasksViewState byProject = stateOf(AllTasksLayout::List);
  byProject.filters.sort = {SortField::Project, SortDirection::Asc};
  AllTasksViewState search = stateOf(AllTasksLayout::List);
  search.filters.searchQuery = "urgent";
  const AllTasksViewState timeline = stateOf(AllTasksLayout::Timeline);
  AllTasksRowsCache cache;
  DocumentIndexCache sections;
  const AllTasksViewState* const warmed[] = {&byProject, &search, &timeline};
  const auto warm = [&] {
    for (const AllTasksViewState* state : warmed) cache.rowsFor(projects, *state, sections);
  };
  const auto listed = [](const AllTasksRows& rows) { return idsOf(rows.rows); };
  const auto today = [](const AllTasksRows& rows) { return idsOf(rows.timeline.days[0]); };
  struct Case {
    const char* edit;
    std::function<std::shared_ptr<const ProjectList>(const ProjectList&)> apply;
    const AllTasksViewState* state;
    std::function<Ids(const AllTasksRows&)> pick;
    Ids expected;
  };
  const Case cases[] = {
      {"completing a task",
       [](const ProjectList& p) { return withTask(p, "a-soon", [](Task& t) { t.status = TaskStatus::Done; }); },
       &byProject, listed, {"a-open", "b-late", "b-high"}},
      {"renaming a task",
       [](const ProjectList& p) { return withTask(p, "b-late", [](Task& t) { t.text = "Urgent call"; }); },
       &search, listed, {"b-late"}},
      {"renaming a project used by the sort",
       [](const ProjectList& p) { return withProjectName(p, "alpha", "Zulu"); },
       &byProject, listed, {"b-late", "b-high", "a-soon", "a-open"}},
      {"moving a due date into today",
       [](const ProjectList& p) {
         return withTask(p, "b-late", [](Task& t) { t.dueDate = at("2025-03-05T12:00:00Z"); });
       },
       &timeline, today, {"b-late", "a-soon"}},
  };
  for (const Case& c : cases) {
    projects = workspace();
    warm();
    projects = c.apply(*projects);
    const AllTasksRows& rows = cache.rowsFor(projects, *c.state, sections);
    EXPECT_EQ(c.pick(rows), c.expected) << c.edit;
    EXPECT_EQ(flattened(rows), uncached(*projects, *c.state)) << c.edit;
  }
}

TEST(AllTasksRowsCache, SectionHeadingsFollowTheSetting) {
  const Project project = projectWithTaskUnderHeading({{"t1"}});
  const auto projects = std::make_shared<const ProjectList>(ProjectList{std::make_shared<const Project>(project)});
  AllTasksRowsCache cache;
  DocumentIndexCache sections;
  AllTasksViewState state = stateOf(AllTasksLayout::List);
  EXPECT_EQ(cache.rowsFor(projects, state, sections).rows.at(0).context, nullptr);
  state.withContext = true;
  const ViewTask& row = cache.rowsFor(projects, state, sections).rows.at(0);
  ASSERT_NE(row.context, nullptr);
  EXPECT_EQ(*row.context, "Plan");
  state.withContext = false;
  EXPECT_EQ(cache.rowsFor(projects, state, sections).rows.at(0).context, nullptr);
}

}  // namespace
}  // namespace veltra::test
