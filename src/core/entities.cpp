/*
 * Converts tasks, folders, projects and settings to JSON, and the first three back from it. Enums
 * travel as text through constant name tables that serve both directions, so a name written by
 * toString is one the matching parser accepts. The readers share small field helpers that treat an
 * absent field and a null alike, while a value of the wrong type mostly throws to the caller.
 * Project bodies pass through JsonText and are parsed only when the output asks for them.
 */
#include "core/entities.h"

#include <algorithm>
#include <array>
#include <utility>

namespace veltra {

namespace {

// Pairs of value and spelling, searched from the front. The tables are short, so a linear scan is
// enough.
template <typename Enum, std::size_t N>
using NameTable = std::array<std::pair<Enum, std::string_view>, N>;

// These spellings are the JSON format itself: changing one makes values already written under the
// old name unknown to the parser.
constexpr NameTable<TaskStatus, 3> kTaskStatusNames{{
    {TaskStatus::NotStarted, "not_started"},
    {TaskStatus::InProgress, "in_progress"},
    {TaskStatus::Done, "done"},
}};
constexpr NameTable<TaskPriority, 3> kTaskPriorityNames{{
    {TaskPriority::Low, "low"},
    {TaskPriority::Medium, "medium"},
    {TaskPriority::High, "high"},
}};
constexpr NameTable<ProjectKind, 2> kProjectKindNames{{
    {ProjectKind::Text, "text"},
    {ProjectKind::Canvas, "canvas"},
}};
constexpr NameTable<MainView, 5> kMainViewNames{{
    {MainView::Project, "project"},
    {MainView::Dashboard, "dashboard"},
    {MainView::AllTasks, "allTasks"},
    {MainView::Trash, "trash"},
    {MainView::Decompose, "decompose"},
}};
constexpr NameTable<Theme, 3> kThemeNames{{
    {Theme::System, "system"},
    {Theme::Dark, "dark"},
    {Theme::Light, "light"},
}};

// A value missing from its table gives an empty name, so a new enumerator needs a table entry as
// well as its larger size.
template <typename Enum, std::size_t N>
std::string_view nameOf(const NameTable<Enum, N>& table, Enum value) {
  for (const auto& [candidate, name] : table) {
    if (candidate == value) return name;
  }
  return {};
}

// The match is exact and case-sensitive: "done" is found, "Done" is not.
template <typename Enum, std::size_t N>
std::optional<Enum> valueOf(const NameTable<Enum, N>& table, std::string_view text) {
  for (const auto& [value, name] : table) {
    if (name == text) return value;
  }
  return std::nullopt;
}

// An empty optional is written as an explicit null. Fields that should be left out instead are
// tested by the caller before they are set.
nlohmann::json optionalToJson(const std::optional<Millis>& value) {
  return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
}

nlohmann::json optionalToJson(const std::optional<std::string>& value) {
  return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
}

// Field readers: absent or null yields the neutral value; a value of the wrong
// type throws nlohmann::json::type_error.
std::optional<std::string> optionalString(const nlohmann::json& json, const char* key) {
  const auto it = json.find(key);
  if (it == json.end() || it->is_null()) return std::nullopt;
  return it->get<std::string>();
}

// Does not insist on the field: absent or null gives an empty string. Only a value of another type
// throws.
std::string requiredString(const nlohmann::json& json, const char* key) {
  return optionalString(json, key).value_or(std::string());
}

// Numbers travel as JSON numbers which may be written with a fraction.
Millis millisOf(const nlohmann::json& value) {
  // The fraction is dropped toward zero, so 1500.9 reads as 1500.
  if (value.is_number_float()) return static_cast<Millis>(value.get<double>());
  return value.get<Millis>();
}

std::optional<Millis> optionalMillis(const nlohmann::json& json, const char* key) {
  const auto it = json.find(key);
  if (it == json.end() || it->is_null()) return std::nullopt;
  return millisOf(*it);
}

// Absent or null reads as 0, which cannot be told from a stored 0; use optionalMillis where that
// difference matters.
Millis requiredMillis(const nlohmann::json& json, const char* key) {
  return optionalMillis(json, key).value_or(0);
}

// Keeps "not stated" apart from false, so each caller picks its own default.
std::optional<bool> optionalBool(const nlohmann::json& json, const char* key) {
  const auto it = json.find(key);
  if (it == json.end() || it->is_null()) return std::nullopt;
  return it->get<bool>();
}

}  // namespace

std::string_view toString(TaskStatus value) { return nameOf(kTaskStatusNames, value); }
std::string_view toString(TaskPriority value) { return nameOf(kTaskPriorityNames, value); }
std::string_view toString(ProjectKind value) { return nameOf(kProjectKindNames, value); }

nlohmann::json statusColorsToJson(const StatusColors& colors) {
  nlohmann::json json = nlohmann::json::object();
  for (const auto& [status, color] : colors) json[std::string(toString(status))] = color;
  return json;
}

// Lenient where the field readers are strict: unknown statuses and non-string colours are skipped
// without an error. {"done": "#0a0", "later": "#fff"} keeps only the first entry.
std::optional<StatusColors> statusColorsFromJson(const nlohmann::json& json) {
  if (!json.is_object()) return std::nullopt;
  StatusColors colors;
  for (const auto& [key, value] : json.items()) {
    const auto status = parseTaskStatus(key);
    if (status && value.is_string()) colors[*status] = value.get<std::string>();
  }
  // With no usable entry the result is "no colours set" instead of an empty map, so toJson leaves
  // the field out.
  if (colors.empty()) return std::nullopt;
  return colors;
}
std::string_view toString(MainView value) { return nameOf(kMainViewNames, value); }
std::string_view toString(Theme value) { return nameOf(kThemeNames, value); }

std::optional<TaskStatus> parseTaskStatus(std::string_view text) {
  return valueOf(kTaskStatusNames, text);
}
std::optional<TaskPriority> parseTaskPriority(std::string_view text) {
  return valueOf(kTaskPriorityNames, text);
}
std::optional<ProjectKind> parseProjectKind(std::string_view text) {
  return valueOf(kProjectKindNames, text);
}
std::optional<MainView> parseMainView(std::string_view text) {
  return valueOf(kMainViewNames, text);
}
std::optional<Theme> parseTheme(std::string_view text) { return valueOf(kThemeNames, text); }

// Gives an index into `tasks`, valid only until that list changes; the first match wins. Entries
// are dereferenced unchecked, so the list must not hold null pointers.
std::optional<std::size_t> Project::findTask(std::string_view taskId) const {
  for (std::size_t index = 0; index < tasks.size(); ++index) {
    if (tasks[index]->id == taskId) return index;
  }
  return std::nullopt;
}

nlohmann::json toJson(const Task& task) {
  nlohmann::json json{
      {"id", task.id},
      {"text", task.text},
      {"markId", task.markId},
      {"status", std::string(toString(task.status))},
      {"priority", std::string(toString(task.priority))},
      {"dueDate", optionalToJson(task.dueDate)},
      {"createdAt", task.createdAt},
      {"completedAt", optionalToJson(task.completedAt)},
  };
  // Left out when unset, unlike the due and completion dates above, which are written as null. The
  // reader takes both forms as unset.
  if (task.dueHasTime) json["dueHasTime"] = *task.dueHasTime;
  if (task.updatedAt) json["updatedAt"] = *task.updatedAt;
  return json;
}

nlohmann::json toJson(const Folder& folder) {
  nlohmann::json json{
      {"id", folder.id},
      {"name", folder.name},
      {"isOpen", folder.isOpen},
      {"parentId", optionalToJson(folder.parentId)},
      {"createdAt", folder.createdAt},
  };
  if (folder.updatedAt) json["updatedAt"] = *folder.updatedAt;
  if (folder.deletedAt) json["deletedAt"] = *folder.deletedAt;
  return json;
}

// The two flags are independent, so a listing can carry tasks without paying for the bodies, whose
// stored text has to be parsed into a tree.
nlohmann::json toJson(const Project& project, bool withTasks, bool withBodies) {
  nlohmann::json json{
      {"id", project.id},
      {"name", project.name},
      {"folderId", optionalToJson(project.folderId)},
      {"textColor", optionalToJson(project.textColor)},
      {"fillColor", optionalToJson(project.fillColor)},
      {"createdAt", project.createdAt},
      {"updatedAt", project.updatedAt},
  };
  if (project.kind) json["kind"] = std::string(toString(*project.kind));
  if (project.statusColors) json["statusColors"] = statusColorsToJson(*project.statusColors);
  if (project.dateKey) json["dateKey"] = *project.dateKey;
  if (project.deletedAt) json["deletedAt"] = *project.deletedAt;
  if (withBodies) {
    json["content"] = project.content.parse();
    // The canvas appears only for a project that has one, while `content` is always written along
    // with the bodies.
    if (project.canvas) json["canvas"] = project.canvas->parse();
  }
  if (withTasks) {
    nlohmann::json tasks = nlohmann::json::array();
    for (const auto& task : project.tasks) tasks.push_back(toJson(*task));
    json["tasks"] = std::move(tasks);
  }
  return json;
}

nlohmann::json toJson(const WorkspaceSettings& settings) {
  // Starts as an object so that an empty key list still gives {} and not null.
  nlohmann::json json = nlohmann::json::object();
  for (const auto& key : settingsMetaKeys()) json[key] = settingsMetaValue(settings, key);
  return json;
}

Task taskFromJson(const nlohmann::json& json) {
  Task task;
  task.id = requiredString(json, "id");
  task.text = requiredString(json, "text");
  task.markId = requiredString(json, "markId");
  if (const auto status = optionalString(json, "status")) {
    // Unknown text falls back to NotStarted; a missing status leaves the default that Task itself
    // sets. Priority below works the same way with Medium.
    task.status = parseTaskStatus(*status).value_or(TaskStatus::NotStarted);
  }
  if (const auto priority = optionalString(json, "priority")) {
    task.priority = parseTaskPriority(*priority).value_or(TaskPriority::Medium);
  }
  task.dueDate = optionalMillis(json, "dueDate");
  task.dueHasTime = optionalBool(json, "dueHasTime");
  task.createdAt = requiredMillis(json, "createdAt");
  task.completedAt = optionalMillis(json, "completedAt");
  task.updatedAt = optionalMillis(json, "updatedAt");
  return task;
}

Folder folderFromJson(const nlohmann::json& json) {
  Folder folder;
  folder.id = requiredString(json, "id");
  folder.name = requiredString(json, "name");
  // A folder that does not state its state is read as open.
  folder.isOpen = optionalBool(json, "isOpen").value_or(true);
  folder.parentId = optionalString(json, "parentId");
  folder.createdAt = requiredMillis(json, "createdAt");
  folder.updatedAt = optionalMillis(json, "updatedAt");
  folder.deletedAt = optionalMillis(json, "deletedAt");
  return folder;
}

Project projectFromJson(const nlohmann::json& json) {
  Project project;
  project.id = requiredString(json, "id");
  project.name = requiredString(json, "name");
  // An unknown kind stays unset, without the fallback value that task status has, and toJson then
  // omits it.
  if (const auto kind = optionalString(json, "kind")) project.kind = parseProjectKind(*kind);
  project.folderId = optionalString(json, "folderId");
  project.textColor = optionalString(json, "textColor");
  project.fillColor = optionalString(json, "fillColor");
  // Null needs no check of its own here, because statusColorsFromJson refuses anything that is not
  // an object.
  if (const auto it = json.find("statusColors"); it != json.end()) {
    project.statusColors = statusColorsFromJson(*it);
  }
  project.dateKey = optionalString(json, "dateKey");
  if (const auto it = json.find("content"); it != json.end()) {
    project.content = JsonText::fromJson(*it);
  }
  // Null counts as no canvas, so toJson will not write the field back; `content` above is taken
  // over even when it is null.
  if (const auto it = json.find("canvas"); it != json.end() && !it->is_null()) {
    project.canvas = JsonText::fromJson(*it);
  }
  // A `tasks` value that is not an array is ignored and leaves the list empty. Each entry becomes
  // a shared immutable Task, so changing one means putting a new object in its place.
  if (const auto it = json.find("tasks"); it != json.end() && it->is_array()) {
    project.tasks.reserve(it->size());
    for (const auto& task : *it)
      project.tasks.push_back(std::make_shared<const Task>(taskFromJson(task)));
  }
  project.createdAt = requiredMillis(json, "createdAt");
  project.updatedAt = requiredMillis(json, "updatedAt");
  project.deletedAt = optionalMillis(json, "deletedAt");
  return project;
}

}  // namespace veltra
