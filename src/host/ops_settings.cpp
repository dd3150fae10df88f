// Settings operations of the channel. Each reads its argument and applies it
// through the settings table every door shares, so the channel, the command
// line and the assistant side accept and refuse the same values.
#include "bridge/assistant_bridge.h"
#include "bridge/setting_commands.h"
#include "core/project_store.h"
#include "host/channel_ops.h"
#include "i18n/localization.h"

namespace veltra {
namespace {

// The op `op` sets the setting `setting` to its argument `key`; a refused
// value is the error "invalid argument {key}: {why}" and changes nothing.
void addSettingOp(OpTable& table, ProjectStore& store, const std::string& op, const char* key,
                  const std::string& setting) {
  table.add(op, [&store, key, setting](const OpArgs& args) -> nlohmann::json {
    if (const auto why = applySetting(store, setting, args.value(key))) OpArgs::invalid(key, *why);
    return nullptr;
  });
}

}  // namespace

void registerSettingsOps(OpTable& table, const OpContext& context) {
  ProjectStore& store = context.store;

  addSettingOp(table, store, "setActiveView", "view", "activeView");
  addSettingOp(table, store, "setTheme", "theme", "theme");
  addSettingOp(table, store, "setLanguage", "language", "language");
  addSettingOp(table, store, "setTimezone", "timezone", "timezone");
  addSettingOp(table, store, "setTaskPanelCollapsed", "collapsed", "taskPanelCollapsed");
  addSettingOp(table, store, "setShowTaskContext", "show", "showTaskContext");
  addSettingOp(table, store, "setPushEnabled", "enabled", "pushEnabled");
  addSettingOp(table, store, "setCanvasSnap", "snap", "canvasSnap");
  addSettingOp(table, store, "setNotificationSettings", "partial", "notifications");
  // A page in a browser sends its preferred languages once; the workspace
  // speaks the first supported one until a language is chosen.
  table.add("adoptBrowserLanguages", [&store](const OpArgs& args) -> nlohmann::json {
    store.adoptBrowserLanguage(detectLanguage(args.strings("languages")));
    return store.state().settings.language;
  });
  table.addOutcome("setMcpSettings", [&store, bridge = context.bridge](const OpArgs& args) {
    if (const auto why = applySetting(store, "mcp", args.value("partial"))) OpArgs::invalid("partial", *why);
    const auto refused = bridge ? refuseBridgeThatDidNotStart(store, *bridge) : std::nullopt;
    return refused ? OpOutcome::failure(*refused) : OpOutcome::success();
  });
  addSettingOp(table, store, "setColors", "partial", "colors");
  addSettingOp(table, store, "setAllTasksViewSettings", "partial", "allTasksViewSettings");
  table.add("setOnboardingDone", [&store](const OpArgs& args) -> nlohmann::json {
    const std::string tour = args.string("tour");
    if (tour != "basic" && tour != "advanced") OpArgs::invalid("tour", "expected basic or advanced");
    applySetting(store, tour == "basic" ? "onboardingBasicDone" : "onboardingAdvancedDone", true);
    return nullptr;
  });
}

}  // namespace veltra
