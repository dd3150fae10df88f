// Project and trash operations of the channel.
#include "canvas/canvas_format.h"
#include "core/calendar.h"
#include "core/project_store.h"
#include "host/channel_ops.h"
#include "host/op_parsing.h"

namespace veltra {

// Registers the channel's operations that create, edit, order, trash and restore projects. Each
// handler reads its arguments by name and makes one call on the ProjectStore, which does the
// actual work. Handlers answer with what the store returned where it returns something the caller
// needs, and with null otherwise. The lambdas hold a reference to the store, so the store must
// outlive the table.
void registerProjectOps(OpTable& table, const OpContext& context) {
  ProjectStore& store = context.store;

  table.add("addProject", [&store](const OpArgs& args) -> nlohmann::json {
    const std::string kindText = args.stringOr("kind", "text");
    const auto kind = parseProjectKind(kindText);
    // Must not return, because kind is dereferenced on the next line. An absent kind has already
    // become "text", so only a name that parseProjectKind does not accept ends here.
    if (!kind) OpArgs::invalid("kind", "expected text or canvas");
    return store.addProject(args.stringOr("name", ""), *kind);
  });
  table.add("addProjectsWithContent", [&store](const OpArgs& args) -> nlohmann::json {
    // The result is optional: null tells the caller that the call produced no id.
    const auto id = store.addProjectsWithContent(contentItemsArg(args, "items"),
                                                 args.nullableString("folderName"));
    return id ? nlohmann::json(*id) : nlohmann::json(nullptr);
  });
  table.add("renameProject", [&store](const OpArgs& args) -> nlohmann::json {
    store.renameProject(args.string("projectId"), args.string("name"));
    return nullptr;
  });
  table.add("deleteProject", [&store](const OpArgs& args) -> nlohmann::json {
    store.deleteProject(args.string("projectId"));
    return nullptr;
  });
  table.add("setActiveProject", [&store](const OpArgs& args) -> nlohmann::json {
    store.setActiveProject(args.nullableString("projectId"));
    return nullptr;
  });
  table.add("updateProjectContent", [&store](const OpArgs& args) -> nlohmann::json {
    store.updateProjectContent(args.string("projectId"), jsonBodyArg(args, "content"));
    return nullptr;
  });
  table.add("updateProjectCanvas", [&store](const OpArgs& args) -> nlohmann::json {
    // Unlike updateProjectContent, the body is not passed on as it came: the store receives the
    // JSON that writeCanvas makes from the object.
    store.updateProjectCanvas(args.string("projectId"), JsonText::fromJson(writeCanvas(args.object("canvas"))));
    return nullptr;
  });
  table.add("setProjectTextColor", [&store](const OpArgs& args) -> nlohmann::json {
    store.setProjectTextColor(args.string("projectId"), colorArg(args, "color"));
    return nullptr;
  });
  table.add("setProjectFillColor", [&store](const OpArgs& args) -> nlohmann::json {
    store.setProjectFillColor(args.string("projectId"), colorArg(args, "color"));
    return nullptr;
  });
  table.add("setProjectStatusColors", [&store](const OpArgs& args) -> nlohmann::json {
    store.setProjectStatusColors(args.string("projectId"), statusColorsArg(args, "colors"));
    return nullptr;
  });
  table.add("ensureDailyNote", [&store](const OpArgs& args) -> nlohmann::json {
    const std::string date = args.string("date");
    // Year 0 is a real ISO year, but no date line shows it as itself (it is 1 BC).
    const auto day = parseIsoDate(date);
    // The year is read only when the date parsed. A date in year 0 parses but is refused here,
    // while year 1 passes. The store then gets the original string, not the parsed day.
    if (!day || day->year < 1) OpArgs::invalid("date", "expected a day that exists, as YYYY-MM-DD");
    return store.ensureDailyNote(date);
  });
  table.add("moveProjectToFolder", [&store](const OpArgs& args) -> nlohmann::json {
    store.moveProjectToFolder(args.string("projectId"), args.nullableString("folderId"));
    return nullptr;
  });
  table.add("reorderProjectsInFolder", [&store](const OpArgs& args) -> nlohmann::json {
    store.reorderProjectsInFolder(args.nullableString("folderId"), args.strings("orderedIds"));
    return nullptr;
  });

  table.add("restoreProject", [&store](const OpArgs& args) -> nlohmann::json {
    store.restoreProject(args.string("projectId"));
    return nullptr;
  });
  table.add("permanentlyDeleteProject", [&store](const OpArgs& args) -> nlohmann::json {
    store.permanentlyDeleteProject(args.string("projectId"));
    return nullptr;
  });
  table.add("emptyTrash", [&store](const OpArgs&) -> nlohmann::json {
    // Acts on the whole trash and takes no arguments, so there is nothing to refuse.
    store.emptyTrash();
    return nullptr;
  });
}

}  // namespace veltra
