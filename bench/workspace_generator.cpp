/*
 * Builds pseudo-random project workspaces in memory and stores them as SQLite files for
 * benchmarks. workspaceDatabase drives the whole path: it picks the file name, and when that file
 * does not exist yet it prepares the schema, calls generateWorkspace, passes the result to
 * writeWorkspace and renames the finished file into place. Generation makes folders first, then
 * the task count of each project, then the projects with their tasks and document. One Random is
 * passed by reference through the helpers, so adding, removing or moving a draw changes what is
 * generated after it.
 */
#include "workspace_generator.h"

#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <string_view>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/calendar.h"
#include "core/project_repository.h"
#include "core/sqlite_database.h"
#include "core/storage_schema.h"

namespace veltra::bench {

namespace {

using nlohmann::json;

// Holds 64 characters, a power of two, so the modulo in Random::below picks each one with equal
// chance.
constexpr std::string_view kIdAlphabet =
    "useandom-26T198340PX75pxJACKVERYMINDBUSHWOLF_GQZbfghjklqvwyzrict";
// Each entry must start with a lowercase ASCII letter, because Random::title capitalises by
// arithmetic. "budget" is listed twice and so comes up twice as often as the other words.
constexpr std::string_view kWords[] = {
    "review",   "draft",    "budget",  "launch",   "client",  "design",   "update",  "meeting",
    "report",   "schedule", "invoice", "feedback", "release", "roadmap",  "metrics", "research",
    "prototype", "contract", "hiring", "onboarding", "backlog", "migrate", "database", "landing",
    "page",     "email",    "campaign", "quarterly", "notes",  "summary",  "vendor",  "testing",
    "deploy",   "sketch",   "outline", "interview", "budget",  "proposal", "timeline", "audit"};
// A fixed 24 hours in milliseconds. Stepping by it across a daylight-saving change shifts the
// local time of day.
constexpr Millis kDay = 86'400'000;

// Takes the engine's raw output modulo the bound instead of using a standard distribution, whose
// results may differ between library implementations.
class Random {
 public:
  explicit Random(std::uint64_t seed) : engine_(seed) {}
  // Uniform in [0, bound).
  std::uint64_t below(std::uint64_t bound) { return bound == 0 ? 0 : engine_() % bound; }
  // Both ends are included, and low must not exceed high. For example, between(9, 17) calls
  // below(9), which gives 0 to 8, and so returns 9 to 17.
  std::int64_t between(std::int64_t low, std::int64_t high) {
    return low + static_cast<std::int64_t>(below(static_cast<std::uint64_t>(high - low + 1)));
  }
  // Uses up one draw whatever the answer. chance(30) is true for rolls 0 to 29.
  bool chance(int percent) { return below(100) < static_cast<std::uint64_t>(percent); }

  std::string id() {
    std::string out(21, ' ');
    for (char& c : out) c = kIdAlphabet[below(kIdAlphabet.size())];
    return out;
  }
  std::string words(int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
      if (i > 0) out += ' ';
      out += kWords[below(std::size(kWords))];
    }
    return out;
  }
  // The count must be at least 1, since the first character is rewritten in place: 'r' - 'a' + 'A'
  // gives 'R'.
  std::string title(int count) {
    std::string out = words(count);
    out[0] = static_cast<char>(out[0] - 'a' + 'A');
    return out;
  }

 private:
  std::mt19937_64 engine_;
};

// The "marks" key is left out when no marks are given, so plain text carries no null or empty
// entry.
json textNode(std::string text, json marks = nullptr) {
  json node{{"type", "text"}, {"text", std::move(text)}};
  if (!marks.is_null()) node["marks"] = std::move(marks);
  return node;
}

// Null attributes and empty content are omitted rather than written as empty values.
json block(std::string_view type, json content, json attrs = nullptr) {
  json node{{"type", type}};
  if (!attrs.is_null()) node["attrs"] = std::move(attrs);
  if (!content.empty()) node["content"] = std::move(content);
  return node;
}

json heading(int level, std::string text) {
  return block("heading", json::array({textNode(std::move(text))}), json{{"level", level}});
}

// A paragraph of ordinary prose with a bold and an italic run.
json proseParagraph(Random& random) {
  json content = json::array();
  content.push_back(textNode(fmt::format("{}. ", random.title(12))));
  content.push_back(textNode(random.words(3), json::array({json{{"type", "bold"}}})));
  content.push_back(textNode(fmt::format(" {}, ", random.words(14))));
  content.push_back(textNode(random.words(2), json::array({json{{"type", "italic"}}})));
  content.push_back(textNode(fmt::format(" {}.", random.words(10))));
  return block("paragraph", std::move(content));
}

json taskListItem(const Task& task, Random& random) {
  // The nested braces become a JSON object because each inner list is a pair that starts with a
  // string.
  json mark{{"type", "taskHighlight"}, {"attrs", {{"taskId", task.id}, {"markId", task.markId}}}};
  json content = json::array({textNode(task.text, json::array({std::move(mark)}))});
  // The suffix is a separate, unmarked text node, so the highlighted run stays exactly equal to
  // the task's text.
  if (random.chance(40)) content.push_back(textNode(fmt::format(" — {}", random.words(4))));
  return block("listItem", json::array({block("paragraph", std::move(content))}));
}

// Heading, introduction, the tasks as marked list items under two section
// headings, then prose until the document reaches the wanted size.
JsonText buildDocument(const std::string& name, const std::vector<TaskPtr>& tasks,
                       std::size_t targetBytes, Random& random) {
  json content = json::array({heading(1, name), proseParagraph(random)});
  // Rounds up so that the first section gets the odd task: 5 tasks split into 3 and 2. With a
  // single task the second range is empty and its heading is skipped.
  const std::size_t half = (tasks.size() + 1) / 2;
  const auto appendTaskSection = [&](std::string title, std::size_t from, std::size_t to) {
    if (from >= to) return;
    content.push_back(heading(2, std::move(title)));
    json items = json::array();
    for (std::size_t i = from; i < to; ++i) items.push_back(taskListItem(*tasks[i], random));
    content.push_back(block("bulletList", std::move(items)));
  };
  appendTaskSection("Tasks", 0, half);
  appendTaskSection("Follow-ups", half, tasks.size());

  // The document is serialised in full just once; the loop below then adds each paragraph's own
  // length plus one for the comma. The target is a threshold, not a limit: the last paragraph may
  // pass it, the closing heading and empty paragraph are not counted, and a document whose tasks
  // already exceed it gets no filler prose.
  std::size_t size = json{{"type", "doc"}, {"content", content}}.dump().size();
  content.push_back(heading(2, random.title(3)));
  while (size < targetBytes) {
    json paragraph = proseParagraph(random);
    size += paragraph.dump().size() + 1;
    content.push_back(std::move(paragraph));
  }
  content.push_back(json{{"type", "paragraph"}});
  return JsonText::fromJson(json{{"type", "doc"}, {"content", std::move(content)}});
}

TaskPtr makeTask(const WorkspaceShape& shape, Random& random) {
  Task task;
  task.id = random.id();
  task.markId = random.id();
  task.text = random.title(static_cast<int>(random.between(3, 7)));
  task.createdAt = shape.now - random.between(0, 180) * kDay - random.between(0, kDay - 1);
  task.updatedAt = task.createdAt + random.between(0, 30) * kDay;
  // One roll is compared with cumulative limits, giving 55, 20 and 25 percent. A roll of 60 fails
  // the first test, passes the second and yields InProgress.
  const auto statusRoll = random.below(100);
  task.status = statusRoll < 55   ? TaskStatus::NotStarted
                : statusRoll < 75  ? TaskStatus::InProgress
                                   : TaskStatus::Done;
  if (task.status == TaskStatus::Done) task.completedAt = *task.updatedAt;
  // Cumulative limits again: 30 percent low, 50 percent medium and 20 percent high.
  const auto priorityRoll = random.below(100);
  task.priority = priorityRoll < 30   ? TaskPriority::Low
                  : priorityRoll < 80 ? TaskPriority::Medium
                                      : TaskPriority::High;
  if (random.chance(60)) {
    // The day is resolved to calendar parts in the shape's zone first, so that both the timed and
    // the date-only branch build their instant from the local date.
    const WallClockParts day =
        wallClockParts(shape.now + random.between(-30, 60) * kDay, shape.timezone);
    if (random.chance(30)) {
      // Timed tasks fall on a quarter hour, from 9:00 to 17:45 local time.
      task.dueDate = wallClockToInstant(day.year, day.month0, day.day,
                                        static_cast<int>(random.between(9, 17)),
                                        static_cast<int>(random.below(4) * 15), 0, 0,
                                        shape.timezone);
      task.dueHasTime = true;
    } else {
      task.dueDate = endOfDayInstant(day.year, day.month0, day.day, shape.timezone);
    }
  }
  return std::make_shared<const Task>(std::move(task));
}

// Task counts per project: around the average, summing to exactly `total`.
std::vector<int> taskCounts(int projects, int total, Random& random) {
  std::vector<int> counts(static_cast<std::size_t>(projects), 0);
  // Returns before the division by the project count below. The total is not distributed in this
  // case.
  if (projects == 0) return counts;
  const int average = total / projects;
  int sum = 0;
  for (int& count : counts) {
    // Spreads about half the average to either side: 20000 tasks over 1000 projects average 20, so
    // each count starts between 10 and 30. When there are fewer tasks than projects the average is
    // 0, and the loop below hands out every task.
    count = static_cast<int>(random.between(average / 2, average + average / 2));
    sum += count;
  }
  // Moves the sum one step at a time towards the total, at a random project. A project already at
  // zero is passed over and another is drawn, so no count turns negative.
  while (sum != total) {
    int& count = counts[random.below(counts.size())];
    if (sum < total) {
      ++count;
      ++sum;
    } else if (count > 0) {
      --count;
      --sum;
    }
  }
  return counts;
}

}  // namespace

// The default shape gives "1000p-20000t-5000b-s1". The label is part of the database file name, so
// a new format no longer matches files generated earlier.
std::string WorkspaceShape::label() const {
  return fmt::format("{}p-{}t-{}b-s{}", projects, tasks, documentBytes, seed);
}

// Includes the tasks of trashed projects.
std::size_t GeneratedWorkspace::taskCount() const {
  std::size_t count = 0;
  for (const auto& project : projects) count += project->tasks.size();
  return count;
}

GeneratedWorkspace generateWorkspace(const WorkspaceShape& shape) {
  Random random(shape.seed);
  GeneratedWorkspace workspace;
  workspace.timezone = shape.timezone;

  // One folder per 25 projects, so 1000 projects get 40. The minimum of one keeps the folder
  // lookup for projects within range.
  const int folderCount = std::max(1, shape.projects / 25);
  for (int i = 0; i < folderCount; ++i) {
    Folder folder;
    folder.id = random.id();
    folder.name = random.title(2);
    folder.isOpen = random.chance(50);
    // The parent is drawn from folders already in the list, which rules out cycles and puts
    // parents ahead of their children. The first folder has none to choose from and stays at the
    // top level.
    if (i > 0 && random.chance(30)) folder.parentId = workspace.folders[random.below(i)]->id;
    folder.createdAt = shape.now - random.between(30, 365) * kDay;
    folder.updatedAt = folder.createdAt;
    workspace.folders.push_back(std::make_shared<const Folder>(std::move(folder)));
  }

  const std::vector<int> counts = taskCounts(shape.projects, shape.tasks, random);
  std::vector<ProjectPtr> trashed;
  for (int i = 0; i < shape.projects; ++i) {
    Project project;
    project.id = random.id();
    project.createdAt = shape.now - random.between(0, 365) * kDay;
    project.updatedAt = project.createdAt + random.between(0, 30) * kDay;
    if (random.chance(2)) {
      // The date comes from the loop index, not from a draw, so daily notes step back through the
      // calendar: index 3 lies three days before now. They are not put in a folder.
      project.dateKey = isoDateInZone(shape.now - static_cast<Millis>(i) * kDay, shape.timezone);
      project.name = *project.dateKey;
    } else {
      project.name = random.title(static_cast<int>(random.between(2, 4)));
      if (random.chance(70)) project.folderId = workspace.folders[random.below(folderCount)]->id;
    }
    for (int t = 0; t < counts[static_cast<std::size_t>(i)]; ++t) {
      project.tasks.push_back(makeTask(shape, random));
    }
    // Must follow the task loop, because the list items embed the ids and text of the finished
    // tasks.
    project.content = buildDocument(project.name, project.tasks, shape.documentBytes, random);
    const bool isTrashed = random.chance(1);
    if (isTrashed) project.deletedAt = shape.now - random.between(0, 20) * kDay;
    auto shared = std::make_shared<const Project>(std::move(project));
    (isTrashed ? trashed : workspace.projects).push_back(std::move(shared));
  }
  workspace.projects.insert(workspace.projects.end(), trashed.begin(), trashed.end());
  return workspace;
}

void writeWorkspace(const GeneratedWorkspace& workspace, SqliteDatabase& db) {
  ProjectRepository repository(db);
  SqliteTransaction transaction(db);
  // Groups folder ids by parent, since sibling order is stored per parent. Top-level folders share
  // the empty key.
  std::map<std::optional<std::string>, std::vector<std::string>> folderOrders;
  for (const auto& folder : workspace.folders) {
    repository.upsertFolder(*folder);
    folderOrders[folder->parentId].push_back(folder->id);
  }
  for (const auto& [parentId, ids] : folderOrders) repository.reorderFolders(parentId, ids);

  std::vector<std::string> projectOrder;
  for (const auto& project : workspace.projects) {
    repository.upsertProject(*project);
    std::vector<std::string> taskOrder;
    taskOrder.reserve(project->tasks.size());
    for (const auto& task : project->tasks) taskOrder.push_back(task->id);
    repository.reorderTasks(project->id, taskOrder);
    // Trashed projects are stored but take no place in the display order.
    if (!project->isTrashed()) projectOrder.push_back(project->id);
  }
  repository.reorderProjects(projectOrder);
  repository.setMeta("timezone", workspace.timezone);
  repository.setMeta("language", "en");
  transaction.commit();
}

std::filesystem::path workspaceDatabase(const WorkspaceShape& shape,
                                        const std::filesystem::path& directory) {
  const std::filesystem::path path = directory / ("workspace-" + shape.label() + ".sqlite");
  // An existing file is returned as it is. After a change to the generator, delete the file to get
  // a new one.
  if (std::filesystem::exists(path)) return path;
  std::filesystem::create_directories(directory);
  std::filesystem::path partial = path;
  partial += ".partial";
  // Clears what an interrupted run may have left, including SQLite's side files, so that the new
  // database starts empty. Removing a file that does not exist is not an error.
  for (const char* suffix : {"", "-wal", "-shm"}) {
    std::filesystem::remove(partial.string() + suffix);
  }
  {
    SqliteDatabase db = SqliteDatabase::open(partial);
    upgradeSchema(db, shape.now);
    writeWorkspace(generateWorkspace(shape), db);
  }  // closing checkpoints the write-ahead log into the file
  // Runs after the database has closed, so the final name appears only once everything is written,
  // and an interrupted run is never mistaken for a finished workspace.
  std::filesystem::rename(partial, path);
  return path;
}

std::filesystem::path benchDataDirectory() {
  // A variable that is set but empty counts as unset.
  if (const char* configured = std::getenv("VELTRA_BENCH_DIR"); configured && *configured) {
    return configured;
  }
  return std::filesystem::temp_directory_path() / "veltra-bench";
}

}  // namespace veltra::bench
