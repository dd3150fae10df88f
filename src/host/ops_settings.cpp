// Settings operations of the channel.
#include "core/calendar.h"
#include "core/project_store.h"
#include "host/channel_ops.h"

namespace veltra {

void registerSettingsOps(OpTable& table, const OpContext& context) {
  ProjectStore& store = context.store;

  table.add("setActiveView", [&store](const OpArgs& args) -> nlohmann::json {
    const auto view = parseMainView(args.string("view"));
    if (!view) OpArgs::invalid("view", "expected project, dashboard, allTasks, trash or decompose");
    store.setActiveView(*view);
    return nullptr;
  });
  table.add("setTheme", [&store](const OpArgs& args) -> nlohmann::json {
    const auto theme = parseTheme(args.string("theme"));
    if (!theme) OpArgs::invalid("theme", "expected system, dark or light");
    store.setTheme(*theme);
    return nullptr;
  });
  table.add("setLanguage", [&store](const OpArgs& args) -> nlohmann::json {
    store.setLanguage(args.string("language"));
    return nullptr;
  });
  table.add("setTimezone", [&store](const OpArgs& args) -> nlohmann::json {
    const std::string zone = args.string("timezone");
    if (!zone.empty() && !isKnownTimeZone(zone)) OpArgs::invalid("timezone", "unknown time zone " + zone);
    store.setTimezone(zone);
    return nullptr;
  });
  table.add("setTaskPanelCollapsed", [&store](const OpArgs& args) -> nlohmann::json {
    store.setTaskPanelCollapsed(args.boolean("collapsed"));
    return nullptr;
  });
  table.add("setShowTaskContext", [&store](const OpArgs& args) -> nlohmann::json {
    store.setShowTaskContext(args.boolean("show"));
    return nullptr;
  });
  table.add("setPushEnabled", [&store](const OpArgs& args) -> nlohmann::json {
    store.setPushEnabled(args.boolean("enabled"));
    return nullptr;
  });
  table.add("setCanvasSnap", [&store](const OpArgs& args) -> nlohmann::json {
    store.setCanvasSnap(args.boolean("snap"));
    return nullptr;
  });
  table.add("setNotificationSettings", [&store](const OpArgs& args) -> nlohmann::json {
    store.setNotificationSettings(args.object("partial"));
    return nullptr;
  });
  table.add("setMcpSettings", [&store](const OpArgs& args) -> nlohmann::json {
    store.setMcpSettings(args.object("partial"));
    return nullptr;
  });
  table.add("setColors", [&store](const OpArgs& args) -> nlohmann::json {
    store.setColors(args.object("partial"));
    return nullptr;
  });
  table.add("setAllTasksViewSettings", [&store](const OpArgs& args) -> nlohmann::json {
    store.setAllTasksViewSettings(args.object("partial"));
    return nullptr;
  });
  table.add("setOnboardingDone", [&store](const OpArgs& args) -> nlohmann::json {
    const std::string tour = args.string("tour");
    store.setOnboardingDone(tour == "basic" ? OnboardingTour::Basic : OnboardingTour::Advanced);
    return nullptr;
  });
}

}  // namespace veltra
