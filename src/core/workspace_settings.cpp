// The workspace settings: defaults, their meta entries and record merging.

#include <algorithm>
#include <array>

#include "core/entities.h"

namespace veltra {

namespace {

// A stored flag is read the way a loosely typed value tests as true.
bool truthy(const nlohmann::json& value) {
  if (value.is_boolean()) return value.get<bool>();
  if (value.is_null()) return false;
  if (value.is_number_float()) {
    const double number = value.get<double>();
    // NaN is the one value unequal to itself, so it counts as false, as zero does.
    return number != 0.0 && number == number;
  }
  if (value.is_number()) return value.get<std::int64_t>() != 0;
  // Only the length matters: the texts "false" and "0" both count as true.
  if (value.is_string()) return !value.get_ref<const std::string&>().empty();
  // Arrays and objects end here, so even an empty one counts as true.
  return true;
}

// Lets the merge functions below take null or a wrong type as a base and still write keys into an
// object.
nlohmann::json objectOrEmpty(const nlohmann::json& value) {
  return value.is_object() ? value : nlohmann::json::object();
}

// An unset value is written as null, which applySettingsMeta turns back into an unset one.
nlohmann::json optionalToJson(const std::optional<std::string>& value) {
  return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
}

}  // namespace

WorkspaceSettings WorkspaceSettings::defaults() {
  WorkspaceSettings settings;
  settings.allTasksViewSettings = {{"compactMode", false}, {"viewMode", "default"}};
  settings.colors = {
      {"status", {{"not_started", nullptr}, {"in_progress", nullptr}, {"done", nullptr}}},
      {"priority", {{"low", nullptr}, {"medium", nullptr}, {"high", nullptr}}},
      {"overdue", nullptr},
  };
  // "offsets" becomes a JSON array, since its items are plain texts; nlohmann builds an object
  // only from braces holding key and value pairs.
  settings.notifications = {{"enabled", false}, {"offsets", {"atDue", "1d"}}};
  settings.mcp = {{"enabled", false}, {"port", 8765}, {"token", ""}};
  return settings;
}

bool WorkspaceSettings::mcpEnabled() const {
  const auto it = mcp.find("enabled");
  return it != mcp.end() && truthy(*it);
}

// A missing or non-numeric port gives the same 8765 as defaults(); the text "9000" is not
// converted. A fractional number loses its fraction, so 9000.7 gives 9000.
int WorkspaceSettings::mcpPort() const {
  const auto it = mcp.find("port");
  if (it == mcp.end() || !it->is_number()) return 8765;
  return it->is_number_float() ? static_cast<int>(it->get<double>()) : it->get<int>();
}

std::string WorkspaceSettings::mcpToken() const {
  const auto it = mcp.find("token");
  return it != mcp.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Built on the first call and shared afterwards. The workspace loader applies only keys found
// here, so a new setting needs an entry in this list as well as a branch in applySettingsMeta and
// settingsMetaValue.
const std::vector<std::string>& settingsMetaKeys() {
  static const std::vector<std::string> kKeys{
      "activeProjectId",
      "activeView",
      "theme",
      "language",
      "timezone",
      "allTasksViewSettings",
      "taskPanelCollapsed",
      "showTaskContext",
      "colors",
      "notifications",
      "pushEnabled",
      "mcp",
      "canvasSnap",
      "onboardingBasicDone",
      "onboardingAdvancedDone",
  };
  return kKeys;
}

// Applies one stored entry to `settings`. Texts of the wrong type and unknown names of a view or
// theme leave the current value alone, and an unknown key does nothing. Records are merged over
// the defaults, not over the current settings: {"enabled": true} for notifications brings back the
// default offsets.
void applySettingsMeta(WorkspaceSettings& settings, const std::string& key,
                       const nlohmann::json& value) {
  const WorkspaceSettings defaults = WorkspaceSettings::defaults();
  if (key == "activeProjectId") {
    // Unlike the other texts, a value that is not a string clears this setting.
    settings.activeProjectId =
        value.is_string() ? std::optional<std::string>(value.get<std::string>()) : std::nullopt;
  } else if (key == "activeView") {
    if (value.is_string()) {
      settings.activeView = parseMainView(value.get<std::string>()).value_or(settings.activeView);
    }
  } else if (key == "theme") {
    if (value.is_string())
      settings.theme = parseTheme(value.get<std::string>()).value_or(settings.theme);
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

// The inverse of applySettingsMeta: gives the JSON to store for a key. An unknown key gives null,
// the same as an unset activeProjectId.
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

// Merges one level deep: a nested object or array in `patch` replaces the one in `base` whole. A
// null is written like any other value and removes nothing, so {"a": 1, "b": 2} with {"b": null}
// gives {"a": 1, "b": null}. A patch that is not an object changes nothing.
nlohmann::json mergeRecord(const nlohmann::json& base, const nlohmann::json& patch) {
  nlohmann::json result = objectOrEmpty(base);
  if (!patch.is_object()) return result;
  for (const auto& [key, value] : patch.items()) result[key] = value;
  return result;
}

// Goes one level deeper than mergeRecord for the two groups, so a patch naming only "done" under
// "status" keeps the other status entries. Keys of the patch besides the groups and "overdue" are
// dropped.
nlohmann::json mergeColors(const nlohmann::json& base, const nlohmann::json& patch) {
  nlohmann::json result = objectOrEmpty(base);
  if (!patch.is_object()) return result;
  for (const char* group : {"status", "priority"}) {
    const auto baseGroup = result.find(group);
    const auto patchGroup = patch.find(group);
    result[group] = mergeRecord(baseGroup != result.end() ? *baseGroup : nlohmann::json(),
                                patchGroup != patch.end() ? *patchGroup : nlohmann::json());
  }
  // A single value and not a group, so it is replaced whenever present, even by null.
  if (const auto overdue = patch.find("overdue"); overdue != patch.end()) {
    result["overdue"] = *overdue;
  }
  return result;
}

bool isSyncedMetaKey(std::string_view key) {
  // The size must match the entries: a larger one would leave empty views at the end, and an empty
  // key would then count as synced.
  static constexpr std::array<std::string_view, 10> kSyncedKeys{
      "theme",
      "language",
      "allTasksViewSettings",
      "showTaskContext",
      "colors",
      "notifications",
      "canvasSnap",
      "onboardingBasicDone",
      "onboardingAdvancedDone",
      "projectOrder",
  };
  if (std::find(kSyncedKeys.begin(), kSyncedKeys.end(), key) != kSyncedKeys.end()) return true;
  // These keys carry an id after the colon, so they are matched by prefix.
  return key.starts_with("taskOrder:") || key.starts_with("folderOrder:");
}

}  // namespace veltra
