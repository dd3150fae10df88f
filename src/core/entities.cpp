#include "core/entities.h"

#include <algorithm>
#include <array>
#include <utility>

namespace veltra {

namespace {

template <typename Enum, std::size_t N>
using NameTable = std::array<std::pair<Enum, std::string_view>, N>;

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

template <typename Enum, std::size_t N>
std::string_view nameOf(const NameTable<Enum, N>& table, Enum value) {
  for (const auto& [candidate, name] : table) {
    if (candidate == value) return name;
  }
  return {};
}

template <typename Enum, std::size_t N>
std::optional<Enum> valueOf(const NameTable<Enum, N>& table, std::string_view text) {
  for (const auto& [value, name] : table) {
    if (name == text) return value;
  }
  return std::nullopt;
}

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

std::string requiredString(const nlohmann::json& json, const char* key) {
  return optionalString(json, key).value_or(std::string());
}

// Numbers travel as JSON numbers which may be written with a fraction.
Millis millisOf(const nlohmann::json& value) {
  if (value.is_number_float()) return static_cast<Millis>(value.get<double>());
  return value.get<Millis>();
}

std::optional<Millis> optionalMillis(const nlohmann::json& json, const char* key) {
  const auto it = json.find(key);
  if (it == json.end() || it->is_null()) return std::nullopt;
  return millisOf(*it);
}

Millis requiredMillis(const nlohmann::json& json, const char* key) {
  return optionalMillis(json, key).value_or(0);
}

std::optional<bool> optionalBool(const nlohmann::json& json, const char* key) {
  const auto it = json.find(key);
  if (it == json.end() || it->is_null()) return std::nullopt;
  return it->get<bool>();
}

// A stored flag is read the way a loosely typed value tests as true.
bool truthy(const nlohmann::json& value) {
  if (value.is_boolean()) return value.get<bool>();
  if (value.is_null()) return false;
  if (value.is_number_float()) {
    const double number = value.get<double>();
    return number != 0.0 && number == number;
  }
  if (value.is_number()) return value.get<std::int64_t>() != 0;
  if (value.is_string()) return !value.get_ref<const std::string&>().empty();
  return true;
}

nlohmann::json objectOrEmpty(const nlohmann::json& value) {
  return value.is_object() ? value : nlohmann::json::object();
}

nlohmann::json statusColorsToJson(const StatusColors& colors) {
  nlohmann::json json = nlohmann::json::object();
  for (const auto& [status, color] : colors) json[std::string(toString(status))] = color;
  return json;
}

std::optional<StatusColors> statusColorsFromJson(const nlohmann::json& json) {
  if (!json.is_object()) return std::nullopt;
  StatusColors colors;
  for (const auto& [key, value] : json.items()) {
    const auto status = parseTaskStatus(key);
    if (status && value.is_string()) colors[*status] = value.get<std::string>();
  }
  if (colors.empty()) return std::nullopt;
  return colors;
}

}  // namespace

std::string_view toString(TaskStatus value) { return nameOf(kTaskStatusNames, value); }
std::string_view toString(TaskPriority value) { return nameOf(kTaskPriorityNames, value); }
std::string_view toString(ProjectKind value) { return nameOf(kProjectKindNames, value); }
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

std::optional<std::size_t> Project::findTask(std::string_view taskId) const {
  for (std::size_t index = 0; index < tasks.size(); ++index) {
    if (tasks[index]->id == taskId) return index;
  }
  return std::nullopt;
}

WorkspaceSettings WorkspaceSettings::defaults() {
  WorkspaceSettings settings;
  settings.allTasksViewSettings = {{"compactMode", false}, {"viewMode", "default"}};
  settings.colors = {
      {"status", {{"not_started", nullptr}, {"in_progress", nullptr}, {"done", nullptr}}},
      {"priority", {{"low", nullptr}, {"medium", nullptr}, {"high", nullptr}}},
      {"overdue", nullptr},
  };
  settings.notifications = {{"enabled", false}, {"offsets", {"atDue", "1d"}}};
  settings.mcp = {{"enabled", false}, {"port", 8765}, {"token", ""}};
  return settings;
}

bool WorkspaceSettings::mcpEnabled() const {
  const auto it = mcp.find("enabled");
  return it != mcp.end() && truthy(*it);
}

int WorkspaceSettings::mcpPort() const {
  const auto it = mcp.find("port");
  if (it == mcp.end() || !it->is_number()) return 8765;
  return it->is_number_float() ? static_cast<int>(it->get<double>()) : it->get<int>();
}

std::string WorkspaceSettings::mcpToken() const {
  const auto it = mcp.find("token");
  return it != mcp.end() && it->is_string() ? it->get<std::string>() : std::string();
}

const std::vector<std::string>& settingsMetaKeys() {
  static const std::vector<std::string> kKeys{
      "activeProjectId",   "activeView",          "theme",
      "language",          "timezone",            "allTasksViewSettings",
      "taskPanelCollapsed", "showTaskContext",    "colors",
      "notifications",     "pushEnabled",         "mcp",
      "canvasSnap",        "onboardingBasicDone", "onboardingAdvancedDone",
  };
  return kKeys;
}

void applySettingsMeta(WorkspaceSettings& settings, const std::string& key,
                       const nlohmann::json& value) {
  const WorkspaceSettings defaults = WorkspaceSettings::defaults();
  if (key == "activeProjectId") {
    settings.activeProjectId =
        value.is_string() ? std::optional<std::string>(value.get<std::string>()) : std::nullopt;
  } else if (key == "activeView") {
    if (value.is_string()) {
      settings.activeView = parseMainView(value.get<std::string>()).value_or(settings.activeView);
    }
  } else if (key == "theme") {
    if (value.is_string()) settings.theme = parseTheme(value.get<std::string>()).value_or(settings.theme);
  } else if (key == "language") {
    if (value.is_string()) settings.language = value.get<std::string>();
  } else if (key == "timezone") {
    if (value.is_string()) settings.timezone = value.get<std::string>();
  } else if (key == "allTasksViewSettings") {
    settings.allTasksViewSettings = mergeRecord(defaults.allTasksViewSettings, value);
  } else if (key == "colors") {
    settings.colors = mergeColors(defaults.colors, value);
  } else if (key == "notifications") {
    settings.notifications = mergeRecord(defaults.notifications, value);
  } else if (key == "mcp") {
    settings.mcp = mergeRecord(defaults.mcp, value);
  } else if (key == "taskPanelCollapsed") {
    settings.taskPanelCollapsed = truthy(value);
  } else if (key == "showTaskContext") {
    settings.showTaskContext = truthy(value);
  } else if (key == "pushEnabled") {
    settings.pushEnabled = truthy(value);
  } else if (key == "canvasSnap") {
    settings.canvasSnap = truthy(value);
  } else if (key == "onboardingBasicDone") {
    settings.onboardingBasicDone = truthy(value);
  } else if (key == "onboardingAdvancedDone") {
    settings.onboardingAdvancedDone = truthy(value);
  }
}

nlohmann::json settingsMetaValue(const WorkspaceSettings& settings, const std::string& key) {
  if (key == "activeProjectId") return optionalToJson(settings.activeProjectId);
  if (key == "activeView") return std::string(toString(settings.activeView));
  if (key == "theme") return std::string(toString(settings.theme));
  if (key == "language") return settings.language;
  if (key == "timezone") return settings.timezone;
  if (key == "allTasksViewSettings") return settings.allTasksViewSettings;
  if (key == "taskPanelCollapsed") return settings.taskPanelCollapsed;
  if (key == "showTaskContext") return settings.showTaskContext;
  if (key == "colors") return settings.colors;
  if (key == "notifications") return settings.notifications;
  if (key == "pushEnabled") return settings.pushEnabled;
  if (key == "mcp") return settings.mcp;
  if (key == "canvasSnap") return settings.canvasSnap;
  if (key == "onboardingBasicDone") return settings.onboardingBasicDone;
  if (key == "onboardingAdvancedDone") return settings.onboardingAdvancedDone;
  return nullptr;
}

nlohmann::json mergeRecord(const nlohmann::json& base, const nlohmann::json& patch) {
  nlohmann::json result = objectOrEmpty(base);
  if (!patch.is_object()) return result;
  for (const auto& [key, value] : patch.items()) result[key] = value;
  return result;
}

nlohmann::json mergeColors(const nlohmann::json& base, const nlohmann::json& patch) {
  nlohmann::json result = objectOrEmpty(base);
  if (!patch.is_object()) return result;
  for (const char* group : {"status", "priority"}) {
    const auto baseGroup = result.find(group);
    const auto patchGroup = patch.find(group);
    result[group] = mergeRecord(baseGroup != result.end() ? *baseGroup : nlohmann::json(),
                                patchGroup != patch.end() ? *patchGroup : nlohmann::json());
  }
  if (const auto overdue = patch.find("overdue"); overdue != patch.end()) {
    result["overdue"] = *overdue;
  }
  return result;
}

bool isSyncedMetaKey(std::string_view key) {
  static constexpr std::array<std::string_view, 10> kSyncedKeys{
      "theme",      "language",           "allTasksViewSettings", "showTaskContext",
      "colors",     "notifications",      "canvasSnap",           "onboardingBasicDone",
      "onboardingAdvancedDone", "projectOrder",
  };
  if (std::find(kSyncedKeys.begin(), kSyncedKeys.end(), key) != kSyncedKeys.end()) return true;
  return key.starts_with("taskOrder:") || key.starts_with("folderOrder:");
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
  if (const auto kind = optionalString(json, "kind")) project.kind = parseProjectKind(*kind);
  project.folderId = optionalString(json, "folderId");
  project.textColor = optionalString(json, "textColor");
  project.fillColor = optionalString(json, "fillColor");
  if (const auto it = json.find("statusColors"); it != json.end()) {
    project.statusColors = statusColorsFromJson(*it);
  }
  project.dateKey = optionalString(json, "dateKey");
  if (const auto it = json.find("content"); it != json.end()) {
    project.content = JsonText::fromJson(*it);
  }
  if (const auto it = json.find("canvas"); it != json.end() && !it->is_null()) {
    project.canvas = JsonText::fromJson(*it);
  }
  if (const auto it = json.find("tasks"); it != json.end() && it->is_array()) {
    project.tasks.reserve(it->size());
    for (const auto& task : *it) project.tasks.push_back(std::make_shared<const Task>(taskFromJson(task)));
  }
  project.createdAt = requiredMillis(json, "createdAt");
  project.updatedAt = requiredMillis(json, "updatedAt");
  project.deletedAt = optionalMillis(json, "deletedAt");
  return project;
}

}  // namespace veltra
