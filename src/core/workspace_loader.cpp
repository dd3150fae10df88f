/*
 * Turns the stored meta, project, task and folder rows into one LoadedWorkspace. The rows are read
 * inside a single transaction, then sorted and split into live and trashed records in memory. The
 * meta entries are gathered first: their order lists steer the sorting and the other values feed
 * the settings. Projects and folders start in id order and tasks in table order, which the stable
 * sorts by list fall back on for ties.
 */
#include "core/workspace_loader.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string_view>
#include <unordered_map>

#include "core/sqlite_database.h"
#include "core/storage_rows.h"

namespace veltra {

namespace {

// Larger than any real position, so unlisted records sort last; attachTasks also uses it for a
// project id that was not found.
constexpr std::size_t kUnlisted = std::numeric_limits<std::size_t>::max();
constexpr std::string_view kFolderOrderPrefix = "folderOrder:";

using OrderList = std::vector<std::string>;

// The meta table as loading needs it: order lists (`projectOrder`,
// `taskOrder:*`, `folderOrder:*`) as plain id lists, everything else as JSON.
struct StoredMeta {
  std::unordered_map<std::string, nlohmann::json> values;
  std::unordered_map<std::string, OrderList> orders;
  // True as soon as one key has the prefix, even if its value is not a usable list.
  bool hasFolderOrder = false;

  // The pointer leads into the map and holds while this object lives unchanged. Null means no
  // usable list is stored; an empty list is not null and makes orderByList sort purely by creation
  // time.
  const OrderList* orderList(const std::string& key) const {
    const auto it = orders.find(key);
    return it == orders.end() ? nullptr : &it->second;
  }
};

bool isOrderKey(std::string_view key) {
  return key == "projectOrder" || key.starts_with("taskOrder:") ||
         key.starts_with(kFolderOrderPrefix);
}

void skipSpace(std::string_view text, std::size_t& at) {
  while (at < text.size() &&
         (text[at] == ' ' || text[at] == '\n' || text[at] == '\t' || text[at] == '\r')) {
    ++at;
  }
}

// Reads an array of strings without escapes, the form every order list is
// written in, without building a JSON tree; nullopt for anything else.
std::optional<OrderList> parsePlainStringArray(std::string_view text) {
  std::size_t at = 0;
  skipSpace(text, at);
  if (at >= text.size() || text[at++] != '[') return std::nullopt;
  OrderList list;
  skipSpace(text, at);
  if (at < text.size() && text[at] == ']') {
    ++at;
  } else {
    for (;;) {
      // A comma must be followed by another quoted item, so ["a",] ends here with nullopt.
      if (at >= text.size() || text[at++] != '"') return std::nullopt;
      const std::size_t end = text.find('"', at);
      if (end == std::string_view::npos) return std::nullopt;
      const std::string_view item = text.substr(at, end - at);
      if (item.find('\\') != std::string_view::npos) return std::nullopt;
      list.emplace_back(item);
      at = end + 1;
      skipSpace(text, at);
      if (at >= text.size()) return std::nullopt;
      const char separator = text[at++];
      if (separator == ']') break;
      if (separator != ',') return std::nullopt;
      skipSpace(text, at);
    }
  }
  skipSpace(text, at);
  // Anything but white space after the closing bracket rejects the whole value.
  if (at != text.size()) return std::nullopt;
  return list;
}

// An order list, or nullopt when the value is not an array. Entries that are
// not texts keep their place but match no record.
std::optional<OrderList> parseOrderList(std::string_view text) {
  if (auto plain = parsePlainStringArray(text)) return plain;
  // With exceptions off, malformed text gives a discarded value that is no array, so it ends as
  // nullopt below.
  const auto json = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!json.is_array()) return std::nullopt;
  OrderList list;
  list.reserve(json.size());
  for (const auto& item : json) list.push_back(item.is_string() ? item.get<std::string>() : "");
  return list;
}

StoredMeta readMeta(SqliteDatabase& db) {
  StoredMeta meta;
  SqliteStatement& select = db.cached("SELECT key, value FROM meta");
  while (select.step()) {
    std::string key = select.columnText(0);
    const std::string_view value = select.columnView(1);
    // Tested before the branches below, which move the key away.
    if (key.starts_with(kFolderOrderPrefix)) meta.hasFolderOrder = true;
    if (isOrderKey(key)) {
      // A value that is not an array is left out, so orderList() answers as if no list were
      // stored.
      if (auto list = parseOrderList(value)) meta.orders.emplace(std::move(key), std::move(*list));
    } else {
      meta.values.emplace(std::move(key),
                          nlohmann::json::parse(value, nullptr, /*allow_exceptions=*/false));
    }
  }
  return meta;
}

// Position of each id in a stored order list (first occurrence wins).
std::unordered_map<std::string_view, std::size_t> positions(const OrderList& list) {
  // The keys are views into `list`, so the map must not outlive it.
  std::unordered_map<std::string_view, std::size_t> result;
  result.reserve(list.size());
  for (std::size_t index = 0; index < list.size(); ++index) result.emplace(list[index], index);
  return result;
}

// Rank of `id` in a short list, found by scanning (cheaper than hashing for
// the few tasks of one project).
std::size_t scanRank(const OrderList& list, std::string_view id) {
  const auto it = std::find(list.begin(), list.end(), id);
  return it == list.end() ? kUnlisted : static_cast<std::size_t>(it - list.begin());
}

// Counts list entries, not records: up to 16 are scanned anew for each record, while a longer list
// is hashed once.
constexpr std::size_t kScanLimit = 16;

// Sorts records by their rank in `list` (unlisted last), then by creation
// time, keeping the incoming order for full ties.
template <typename Record>
void orderByList(std::vector<std::shared_ptr<Record>>& records, const OrderList& list) {
  // For the list [b, a] and the records a, b, c the keys are (1, 0), (0, 1) and (kUnlisted, 2),
  // which sort to b, a, c.
  std::vector<std::pair<std::size_t, std::size_t>> keys(records.size());  // rank, index
  if (list.size() <= kScanLimit) {
    for (std::size_t index = 0; index < records.size(); ++index) {
      keys[index] = {scanRank(list, records[index]->id), index};
    }
  } else {
    const auto rankOf = positions(list);
    for (std::size_t index = 0; index < records.size(); ++index) {
      const auto it = rankOf.find(records[index]->id);
      keys[index] = {it == rankOf.end() ? kUnlisted : it->second, index};
    }
  }
  std::stable_sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first < b.first;
    return records[a.second]->createdAt < records[b.second]->createdAt;
  });
  std::vector<std::shared_ptr<Record>> sorted;
  sorted.reserve(records.size());
  // Each index occurs once in `keys`, so no pointer is moved twice. The move has to wait until
  // here because the comparison above still reads the records.
  for (const auto& key : keys) sorted.push_back(std::move(records[key.second]));
  records = std::move(sorted);
}

template <typename Record>
void orderById(std::vector<std::shared_ptr<Record>>& records) {
  std::sort(records.begin(), records.end(),
            [](const auto& a, const auto& b) { return a->id < b->id; });
}

template <typename Record>
void orderByCreation(std::vector<std::shared_ptr<Record>>& records) {
  // Stable, so tasks created at the same moment stay in table order.
  std::stable_sort(records.begin(), records.end(),
                   [](const auto& a, const auto& b) { return a->createdAt < b->createdAt; });
}

std::vector<std::shared_ptr<Project>> readProjects(SqliteDatabase& db) {
  std::vector<std::shared_ptr<Project>> projects;
  SqliteStatement& count = db.cached("SELECT count(*) FROM projects");
  if (count.step()) projects.reserve(static_cast<std::size_t>(count.columnInt(0)));
  // One step leaves the cached statement on its row, so it is reset here instead of being run to
  // its end.
  count.reset();
  SqliteStatement& select = db.cached(std::string("SELECT ") + kProjectColumns + " FROM projects");
  while (select.step()) projects.push_back(std::make_shared<Project>(projectFromRow(select)));
  orderById(projects);
  return projects;
}

// Attaches every task row to its project (in table order). Rows are first
// collected flat so that each project's list is allocated once.
void attachTasks(SqliteDatabase& db, const std::vector<std::shared_ptr<Project>>& projects) {
  // The views point into the projects' own ids, which must stay unchanged while this map is in
  // use.
  std::unordered_map<std::string_view, std::size_t> indexOfId;
  indexOfId.reserve(projects.size());
  for (std::size_t index = 0; index < projects.size(); ++index) {
    indexOfId.emplace(projects[index]->id, index);
  }

  std::vector<std::pair<std::size_t, TaskPtr>> rows;
  SqliteStatement& count = db.cached("SELECT count(*) FROM tasks");
  if (count.step()) rows.reserve(static_cast<std::size_t>(count.columnInt(0)));
  count.reset();
  std::vector<std::size_t> perProject(projects.size(), 0);

  SqliteStatement& select = db.cached(std::string("SELECT ") + kTaskColumns + " FROM tasks");
  std::string currentProjectId;
  std::size_t current = kUnlisted;
  // Without this flag, a first row with an empty project id would equal the initial text and skip
  // the lookup.
  bool first = true;
  while (select.step()) {
    const std::string_view projectId = select.columnView(1);
    // Neighbouring rows of one project share a lookup. Scattered rows only cost more lookups; the
    // result is the same.
    if (first || projectId != currentProjectId) {
      first = false;
      // Copied, so that comparing with the next row does not depend on a view taken from this one.
      currentProjectId = projectId;
      const auto it = indexOfId.find(currentProjectId);
      current = it == indexOfId.end() ? kUnlisted : it->second;
    }
    if (current == kUnlisted) {
      std::fprintf(stderr, "[storage] task %s skipped: its project %s does not exist\n",
                   std::string(select.columnView(0)).c_str(), currentProjectId.c_str());
      continue;
    }
    // Counted only after the skip above, so the totals match the rows kept.
    ++perProject[current];
    rows.emplace_back(current, std::make_shared<const Task>(taskFromRow(select)));
  }

  for (std::size_t index = 0; index < projects.size(); ++index) {
    projects[index]->tasks.reserve(perProject[index]);
  }
  // Runs in row order, which keeps each project's tasks in table order.
  for (auto& [index, task] : rows) projects[index]->tasks.push_back(std::move(task));
}

void orderTasks(const StoredMeta& meta, const std::vector<std::shared_ptr<Project>>& projects) {
  for (const auto& project : projects) {
    if (project->tasks.size() < 2) continue;
    // Full ties keep table order, which is the same on every load.
    auto& tasks = project->tasks;
    if (const auto* list = meta.orderList(taskOrderKey(project->id))) {
      orderByList(tasks, *list);
    } else {
      orderByCreation(tasks);
    }
  }
}

std::vector<std::shared_ptr<Folder>> readFolders(SqliteDatabase& db) {
  std::vector<std::shared_ptr<Folder>> folders;
  SqliteStatement& select = db.cached(std::string("SELECT ") + kFolderColumns + " FROM folders");
  while (select.step()) folders.push_back(std::make_shared<Folder>(folderFromRow(select)));
  orderById(folders);
  return folders;
}

// Groups folders by parent in order of each parent's first occurrence and
// orders each group by its stored sibling list, if it has one.
void orderFolders(const StoredMeta& meta, std::vector<std::shared_ptr<Folder>>& folders) {
  // With no sibling list at all, the id order from readFolders stays and nothing is regrouped.
  if (!meta.hasFolderOrder) return;
  std::vector<std::optional<std::string>> parents;
  std::vector<std::vector<std::shared_ptr<Folder>>> groups;
  std::unordered_map<std::string, std::size_t> groupOfParent;  // root: ""
  for (auto& folder : folders) {
    // The slash keeps parent ids apart from the root key: even an empty parent id would give "/"
    // and not "".
    const std::string parentKey = folder->parentId ? "/" + *folder->parentId : std::string();
    // groups.size() is the index the new group is about to get; for a known parent, emplace
    // ignores it and returns the existing entry.
    auto [it, inserted] = groupOfParent.emplace(parentKey, groups.size());
    if (inserted) {
      parents.push_back(folder->parentId);
      groups.emplace_back();
    }
    groups[it->second].push_back(std::move(folder));
  }
  folders.clear();
  // Root folders a and c with b inside a arrive as a, b, c and leave as a, c, b, because the root
  // group was met first.
  for (std::size_t index = 0; index < groups.size(); ++index) {
    if (const auto* list = meta.orderList(folderOrderKey(parents[index]))) {
      orderByList(groups[index], *list);
    }
    for (auto& folder : groups[index]) folders.push_back(std::move(folder));
  }
}

WorkspaceSettings readSettings(const StoredMeta& meta) {
  // Starting from the defaults means a key without a meta entry keeps its default value.
  WorkspaceSettings settings = WorkspaceSettings::defaults();
  for (const auto& key : settingsMetaKeys()) {
    if (const auto it = meta.values.find(key); it != meta.values.end())
      applySettingsMeta(settings, key, it->second);
  }
  return settings;
}

}  // namespace

LoadedWorkspace loadWorkspace(SqliteDatabase& db) {
  // One transaction around all reads keeps the order lists, projects, tasks and folders from the
  // same state of the database.
  SqliteTransaction snapshot(db);
  const StoredMeta meta = readMeta(db);
  auto projects = readProjects(db);
  attachTasks(db, projects);
  auto folders = readFolders(db);
  // Ended before the sorting, which works only on the records in memory.
  snapshot.commit();

  orderTasks(meta, projects);
  // Without this list the projects stay in id order.
  if (const auto* list = meta.orderList("projectOrder")) orderByList(projects, *list);
  orderFolders(meta, folders);

  LoadedWorkspace workspace;
  workspace.projects.reserve(projects.size());
  for (auto& project : projects) {
    // Splitting after the sort leaves both the live and the trashed projects in display order.
    auto& target = project->isTrashed() ? workspace.trashedProjects : workspace.projects;
    target.push_back(std::move(project));
  }
  for (auto& folder : folders) {
    auto& target = folder->deletedAt ? workspace.trashedFolders : workspace.folders;
    target.push_back(std::move(folder));
  }
  workspace.settings = readSettings(meta);
  return workspace;
}

}  // namespace veltra
