#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/chunked_list.h"
#include "core/json_text.h"

namespace veltra {

// Milliseconds since the Unix epoch (UTC).
using Millis = std::int64_t;

enum class TaskStatus { NotStarted, InProgress, Done };
enum class TaskPriority { Low, Medium, High };
enum class ProjectKind { Text, Canvas };
enum class MainView { Project, Dashboard, AllTasks, Trash, Decompose };
enum class Theme { System, Dark, Light };

// Wire names ("not_started", "high", "canvas", "allTasks", "dark", ...).
std::string_view toString(TaskStatus value);
std::string_view toString(TaskPriority value);
std::string_view toString(ProjectKind value);
std::string_view toString(MainView value);
std::string_view toString(Theme value);
std::optional<TaskStatus> parseTaskStatus(std::string_view text);
std::optional<TaskPriority> parseTaskPriority(std::string_view text);
std::optional<ProjectKind> parseProjectKind(std::string_view text);
std::optional<MainView> parseMainView(std::string_view text);
std::optional<Theme> parseTheme(std::string_view text);

struct Task {
  std::string id;
  std::string text;
  std::string markId;  // empty when a synced row had none
  TaskStatus status = TaskStatus::NotStarted;
  TaskPriority priority = TaskPriority::Medium;
  std::optional<Millis> dueDate;
  std::optional<bool> dueHasTime;  // absent or false: date-only
  Millis createdAt = 0;
  std::optional<Millis> completedAt;
  std::optional<Millis> updatedAt;

  bool hasExactTime() const { return dueHasTime.value_or(false); }
  friend bool operator==(const Task&, const Task&) = default;
};
using TaskPtr = std::shared_ptr<const Task>;

using StatusColors = std::map<TaskStatus, std::string>;

struct Project {
  std::string id;
  std::string name;
  std::optional<ProjectKind> kind;  // absent counts as text
  std::optional<std::string> folderId;
  std::optional<std::string> textColor;
  std::optional<std::string> fillColor;
  std::optional<StatusColors> statusColors;  // never an empty map
  std::optional<std::string> dateKey;        // daily notes only
  JsonText content;                          // document JSON
  std::optional<JsonText> canvas;            // canvas projects only
  std::vector<TaskPtr> tasks;                // display order; memory only
  Millis createdAt = 0;
  Millis updatedAt = 0;
  std::optional<Millis> deletedAt;

  ProjectKind effectiveKind() const { return kind.value_or(ProjectKind::Text); }
  bool isTrashed() const { return deletedAt.has_value(); }
  // Index of the task in `tasks`, or nullopt.
  std::optional<std::size_t> findTask(std::string_view taskId) const;
};
using ProjectPtr = std::shared_ptr<const Project>;

struct Folder {
  std::string id;
  std::string name;
  bool isOpen = true;
  std::optional<std::string> parentId;
  Millis createdAt = 0;
  std::optional<Millis> updatedAt;
  std::optional<Millis> deletedAt;

  friend bool operator==(const Folder&, const Folder&) = default;
};
using FolderPtr = std::shared_ptr<const Folder>;

// The store's lists: copies share their chunks (see ChunkedList).
using ProjectList = ChunkedList<ProjectPtr>;
using FolderList = ChunkedList<FolderPtr>;

// The workspace settings. The record-valued ones are JSON objects so that
// partial updates merge field by field exactly as they are stored.
struct WorkspaceSettings {
  std::optional<std::string> activeProjectId;
  MainView activeView = MainView::Project;
  Theme theme = Theme::System;
  std::string language;  // "en", "ru"; empty before detection
  std::string timezone;  // IANA name; empty = device zone
  nlohmann::json allTasksViewSettings;
  bool taskPanelCollapsed = false;
  bool showTaskContext = false;
  nlohmann::json colors;
  nlohmann::json notifications;
  bool pushEnabled = false;
  nlohmann::json mcp;
  bool canvasSnap = false;
  bool onboardingBasicDone = false;
  bool onboardingAdvancedDone = false;

  // Every field at its default.
  static WorkspaceSettings defaults();

  bool mcpEnabled() const;
  int mcpPort() const;
  std::string mcpToken() const;
};

// Keys of the meta table that hold a settings field, in declaration order.
const std::vector<std::string>& settingsMetaKeys();

// Reads one stored meta value into the settings (records merged over defaults,
// flags read as booleans). Unknown keys are ignored.
void applySettingsMeta(WorkspaceSettings& settings, const std::string& key,
                       const nlohmann::json& value);

// The stored meta value of one settings field.
nlohmann::json settingsMetaValue(const WorkspaceSettings& settings, const std::string& key);

// Shallow merge of `patch` into `base` (both objects); returns the result.
nlohmann::json mergeRecord(const nlohmann::json& base, const nlohmann::json& patch);

// `colors` merge: status and priority maps merged separately, overdue replaced
// only when the patch carries the key.
nlohmann::json mergeColors(const nlohmann::json& base, const nlohmann::json& patch);

// Keys travelling through the cloud's kv_settings table.
bool isSyncedMetaKey(std::string_view key);

// The cloud account's session on this device (its tokens). It never syncs,
// never leaves the device in a backup, and a restored backup keeps the
// device's own.
inline constexpr std::string_view kCloudSessionMetaKey = "cloudSession";
inline bool isDeviceSecretMetaKey(std::string_view key) { return key == kCloudSessionMetaKey; }

// Plain-record JSON forms, as stored and as sent to the interface. A project's
// JSON holds its tasks when `withTasks` is set; `content`/`canvas` are omitted
// when `withBodies` is false (the interface's replica carries no bodies).
nlohmann::json toJson(const Task& task);
nlohmann::json toJson(const Folder& folder);
nlohmann::json toJson(const Project& project, bool withTasks = true, bool withBodies = true);
nlohmann::json toJson(const WorkspaceSettings& settings);

// Reading records. Missing optional fields stay absent; missing required ones
// take neutral values (empty text, 0). Throws nlohmann::json::exception on
// values of the wrong type.
Task taskFromJson(const nlohmann::json& json);
Folder folderFromJson(const nlohmann::json& json);
Project projectFromJson(const nlohmann::json& json);
// A project's status colours as {"done": "#...", ...}; reading keeps the known
// statuses with string colours and answers nullopt when none is left.
nlohmann::json statusColorsToJson(const StatusColors& colors);
std::optional<StatusColors> statusColorsFromJson(const nlohmann::json& json);

}  // namespace veltra
