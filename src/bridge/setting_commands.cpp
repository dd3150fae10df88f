/*
 * Maps setting names to functions that check a JSON value and then call the matching ProjectStore
 * setter. Each function returns a refusal text, or nullopt once the value is applied, and every
 * check comes before the store is touched, so a refused value changes nothing. Small factories
 * build the functions for booleans, records, enums and tours; settings with rules of their own
 * have a named function. Writing goes by this table but reading goes by settingsMetaKeys, so a
 * setting needs an entry in both to be written and read back.
 */
#include "bridge/setting_commands.h"

#include <algorithm>
#include <functional>
#include <map>

#include "bridge/mcp_settings_ops.h"
#include "core/calendar.h"
#include "core/project_store.h"

namespace veltra {

namespace {

using Refusal = std::optional<std::string>;
using Setter = std::function<Refusal(ProjectStore&, const nlohmann::json&)>;

// Takes only JSON true or false; 1 and "true" are refused, not converted.
Setter booleanSetter(void (ProjectStore::*setter)(bool)) {
  return [setter](ProjectStore& store, const nlohmann::json& value) -> Refusal {
    if (!value.is_boolean()) return "expected true or false";
    (store.*setter)(value.get<bool>());
    return std::nullopt;
  };
}

// Checks only that the value is an object. Its fields go to the store's setter as they are.
Setter recordSetter(void (ProjectStore::*setter)(const nlohmann::json&)) {
  return [setter](ProjectStore& store, const nlohmann::json& value) -> Refusal {
    if (!value.is_object()) return "expected an object";
    (store.*setter)(value);
    return std::nullopt;
  };
}

template <typename Enum>
Setter enumSetter(std::optional<Enum> (*parse)(std::string_view), void (ProjectStore::*setter)(Enum),
                  std::string expected) {
  return [parse, setter, expected](ProjectStore& store, const nlohmann::json& value) -> Refusal {
    // A value that is not a string and a string that parse does not know end in the same refusal,
    // which lists the accepted words.
    const auto parsed = value.is_string() ? parse(value.get<std::string>()) : std::nullopt;
    if (!parsed) return expected;
    (store.*setter)(*parsed);
    return std::nullopt;
  };
}

// A finished tour stays finished, so only true is taken.
Setter onboardingSetter(OnboardingTour tour) {
  return [tour](ProjectStore& store, const nlohmann::json& value) -> Refusal {
    // Compares as JSON, so the number 1 is refused as well as false.
    if (value != true) return "expected true (a finished tour stays finished)";
    store.setOnboardingDone(tour);
    return std::nullopt;
  };
}

Refusal setActiveProjectId(ProjectStore& store, const nlohmann::json& value) {
  if (!value.is_null() && !value.is_string()) return "expected a string or null";
  // Null clears the active project. A string is passed on without checking here that such a
  // project exists.
  store.setActiveProject(value.is_null() ? std::nullopt : std::optional(value.get<std::string>()));
  return std::nullopt;
}

Refusal setLanguage(ProjectStore& store, const nlohmann::json& value) {
  if (!value.is_string()) return "expected a string";
  store.setLanguage(value.get<std::string>());
  return std::nullopt;
}

// Zones are stored by the names the settings list offers; an alias the
// platform knows (US/Eastern) is stored as that name (America/New_York).
Refusal setTimezone(ProjectStore& store, const nlohmann::json& value) {
  if (!value.is_string()) return "expected a string";
  const std::string zone = value.get<std::string>();
  // Empty text skips the zone lookup and is stored as it is, so a zone can be unset.
  if (zone.empty()) {
    store.setTimezone(zone);
    return std::nullopt;
  }
  const std::optional<std::string> listed = listedTimeZone(zone);
  if (!listed) return "unknown time zone " + zone;
  store.setTimezone(*listed);
  return std::nullopt;
}

// The bridge record: only its own fields, each of its own type; a port the
// bridge can listen on without privileges; a token long enough not to be
// guessed. Enabling without a token makes one.
Refusal setMcp(ProjectStore& store, const nlohmann::json& value) {
  if (!value.is_object()) return "expected an object";
  nlohmann::json patch = value;
  // All fields are checked before anything is stored, so one bad field refuses the whole patch,
  // valid fields included.
  for (const auto& [key, field] : value.items()) {
    if (key == "enabled") {
      if (!field.is_boolean()) return "enabled must be true or false";
    } else if (key == "port") {
      // Both limits are allowed: 1024 and 65535 pass, 1023 is refused, and so is 8765.0 because it
      // is not stored as an integer. Reading 64 bits keeps a number such as 70000 from being cut
      // down before the comparison.
      if (!field.is_number_integer() || field.get<std::int64_t>() < kMinMcpPort ||
          field.get<std::int64_t>() > kMaxMcpPort) {
        return "port must be a whole number from " + std::to_string(kMinMcpPort) + " to " +
               std::to_string(kMaxMcpPort);
      }
    } else if (key == "token") {
      if (!field.is_string()) return "token must be a string";
      // The length is counted in bytes. Empty text is let through as a request for no token, while
      // 1 to 31 bytes are refused.
      const std::size_t length = field.get_ref<const std::string&>().size();
      if (length != 0 && length < kMcpTokenLength) {
        return "token must be at least " + std::to_string(kMcpTokenLength) + " characters";
      }
    } else {
      return "unknown field " + key + " (expected enabled, port or token)";
    }
  }
  // Fields missing from the patch are filled from the current settings, so the token rule looks at
  // the state after the change. With no stored token, {"enabled":true} gains a new 32-character
  // one; so does {"token":""} while the bridge is on, but with the bridge off the token stays
  // empty.
  const WorkspaceSettings& current = store.state().settings;
  const bool enabled = patch.value("enabled", current.mcpEnabled());
  const std::string token = patch.value("token", current.mcpToken());
  if (enabled && token.empty()) patch["token"] = generateId(kMcpTokenLength);
  store.setMcpSettings(patch);
  return std::nullopt;
}

// Built on first use and shared by later calls. Entries hold no store; it is passed in with each
// call.
const std::map<std::string, Setter>& setters() {
  static const std::map<std::string, Setter> table = {
      {"activeProjectId", setActiveProjectId},
      {"activeView", enumSetter<MainView>(parseMainView, &ProjectStore::setActiveView,
                                          "expected project, dashboard, allTasks, trash or decompose")},
      {"theme", enumSetter<Theme>(parseTheme, &ProjectStore::setTheme, "expected system, dark or light")},
      {"language", setLanguage},
      {"timezone", setTimezone},
      {"allTasksViewSettings", recordSetter(&ProjectStore::setAllTasksViewSettings)},
      {"taskPanelCollapsed", booleanSetter(&ProjectStore::setTaskPanelCollapsed)},
      {"showTaskContext", booleanSetter(&ProjectStore::setShowTaskContext)},
      {"colors", recordSetter(&ProjectStore::setColors)},
      {"notifications", recordSetter(&ProjectStore::setNotificationSettings)},
      {"pushEnabled", booleanSetter(&ProjectStore::setPushEnabled)},
      {"mcp", setMcp},
      {"canvasSnap", booleanSetter(&ProjectStore::setCanvasSnap)},
      {"onboardingBasicDone", onboardingSetter(OnboardingTour::Basic)},
      {"onboardingAdvancedDone", onboardingSetter(OnboardingTour::Advanced)},
  };
  return table;
}

bool isKnownSetting(const std::string& name) {
  const auto& keys = settingsMetaKeys();
  return std::find(keys.begin(), keys.end(), name) != keys.end();
}

}  // namespace

std::optional<std::string> applySetting(ProjectStore& store, const std::string& name,
                                        const nlohmann::json& value) {
  const auto setter = setters().find(name);
  if (setter == setters().end()) return "unknown setting " + name;
  return setter->second(store, value);
}

ToolResult getSetting(const ProjectStore& store, const std::string& name) {
  if (!isKnownSetting(name)) return ToolResult::failure("unknown setting: " + name);
  return ToolResult::success(settingsMetaValue(store.state().settings, name));
}

ToolResult setSetting(ProjectStore& store, const std::string& name, const nlohmann::json& value) {
  // Looked up ahead of applySetting so that an unknown name gets its own failure and not one
  // starting with "invalid".
  if (setters().find(name) == setters().end()) return ToolResult::failure("unknown setting: " + name);
  if (auto why = applySetting(store, name, value)) return ToolResult::failure("invalid " + name + ": " + *why);
  // Reads the value back from the store, because it can differ from the one sent: US/Eastern comes
  // back as America/New_York, and an mcp patch may have gained a token.
  return getSetting(store, name);
}

}  // namespace veltra
