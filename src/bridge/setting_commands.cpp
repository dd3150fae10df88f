#include "bridge/setting_commands.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>

#include "core/project_store.h"

namespace veltra {

namespace {

using Setter = std::function<std::optional<std::string>(ProjectStore&, const nlohmann::json&)>;

std::optional<std::string> expectBoolean(const std::string& name, const nlohmann::json& value) {
  if (value.is_boolean()) return std::nullopt;
  return name + " must be true or false";
}

Setter booleanSetter(const std::string& name, void (ProjectStore::*setter)(bool)) {
  return [name, setter](ProjectStore& store, const nlohmann::json& value) {
    if (auto error = expectBoolean(name, value)) return error;
    (store.*setter)(value.get<bool>());
    return std::optional<std::string>();
  };
}

Setter recordSetter(const std::string& name, void (ProjectStore::*setter)(const nlohmann::json&)) {
  return [name, setter](ProjectStore& store, const nlohmann::json& value) {
    if (!value.is_object()) return std::optional<std::string>(name + " must be an object");
    (store.*setter)(value);
    return std::optional<std::string>();
  };
}

Setter textSetter(const std::string& name, void (ProjectStore::*setter)(const std::string&)) {
  return [name, setter](ProjectStore& store, const nlohmann::json& value) {
    if (!value.is_string()) return std::optional<std::string>(name + " must be a string");
    (store.*setter)(value.get<std::string>());
    return std::optional<std::string>();
  };
}

template <typename Enum>
Setter enumSetter(const std::string& name, std::optional<Enum> (*parse)(std::string_view),
                  void (ProjectStore::*setter)(Enum)) {
  return [name, parse, setter](ProjectStore& store, const nlohmann::json& value) {
    const auto parsed = value.is_string() ? parse(value.get<std::string>()) : std::nullopt;
    if (!parsed) return std::optional<std::string>("invalid " + name + ": " + value.dump());
    (store.*setter)(*parsed);
    return std::optional<std::string>();
  };
}

Setter onboardingSetter(const std::string& name, OnboardingTour tour) {
  return [name, tour](ProjectStore& store, const nlohmann::json& value) {
    if (auto error = expectBoolean(name, value)) return error;
    // A finished tour stays finished.
    if (!value.get<bool>()) return std::optional<std::string>(name + " can only be set to true");
    store.setOnboardingDone(tour);
    return std::optional<std::string>();
  };
}

const std::map<std::string, Setter>& setters() {
  static const std::map<std::string, Setter> table = {
      {"activeProjectId",
       [](ProjectStore& store, const nlohmann::json& value) {
         if (!value.is_null() && !value.is_string()) {
           return std::optional<std::string>("activeProjectId must be a string or null");
         }
         store.setActiveProject(value.is_null() ? std::nullopt
                                                : std::optional(value.get<std::string>()));
         return std::optional<std::string>();
       }},
      {"activeView", enumSetter<MainView>("activeView", parseMainView, &ProjectStore::setActiveView)},
      {"theme", enumSetter<Theme>("theme", parseTheme, &ProjectStore::setTheme)},
      {"language", textSetter("language", &ProjectStore::setLanguage)},
      {"timezone", textSetter("timezone", &ProjectStore::setTimezone)},
      {"allTasksViewSettings",
       recordSetter("allTasksViewSettings", &ProjectStore::setAllTasksViewSettings)},
      {"taskPanelCollapsed",
       booleanSetter("taskPanelCollapsed", &ProjectStore::setTaskPanelCollapsed)},
      {"showTaskContext", booleanSetter("showTaskContext", &ProjectStore::setShowTaskContext)},
      {"colors", recordSetter("colors", &ProjectStore::setColors)},
      {"notifications", recordSetter("notifications", &ProjectStore::setNotificationSettings)},
      {"pushEnabled", booleanSetter("pushEnabled", &ProjectStore::setPushEnabled)},
      {"mcp", recordSetter("mcp", &ProjectStore::setMcpSettings)},
      {"canvasSnap", booleanSetter("canvasSnap", &ProjectStore::setCanvasSnap)},
      {"onboardingBasicDone", onboardingSetter("onboardingBasicDone", OnboardingTour::Basic)},
      {"onboardingAdvancedDone",
       onboardingSetter("onboardingAdvancedDone", OnboardingTour::Advanced)},
  };
  return table;
}

bool isKnownSetting(const std::string& name) {
  const auto& keys = settingsMetaKeys();
  return std::find(keys.begin(), keys.end(), name) != keys.end();
}

}  // namespace

ToolResult getSetting(const ProjectStore& store, const std::string& name) {
  if (!isKnownSetting(name)) return ToolResult::failure("unknown setting: " + name);
  return ToolResult::success(settingsMetaValue(store.state().settings, name));
}

ToolResult setSetting(ProjectStore& store, const std::string& name, const nlohmann::json& value) {
  const auto setter = setters().find(name);
  if (setter == setters().end()) return ToolResult::failure("unknown setting: " + name);
  if (auto error = setter->second(store, value)) return ToolResult::failure(std::move(*error));
  return getSetting(store, name);
}

}  // namespace veltra
