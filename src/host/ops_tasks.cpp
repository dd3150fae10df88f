// Task operations of the channel.
#include "core/project_store.h"
#include "core/task_details_edit.h"
#include "host/channel_ops.h"
#include "host/op_parsing.h"

namespace veltra {

// Registers the channel's operations that create, edit, move and split up tasks. Handlers turn
// arguments into typed values and pass them to the store, or for a single edit to
// updateTaskDetailsAndSpan. Most answer null; addTask and convertTaskToProject return the store's
// result. The store is held by reference and must outlive the table.
void registerTaskOps(OpTable& table, const OpContext& context) {
  ProjectStore& store = context.store;

  table.add("addTask", [&store](const OpArgs& args) -> nlohmann::json {
    const std::string taskId = args.string("taskId");
    // The caller chooses the new task's id, so an empty one is refused here before the store is
    // called.
    if (taskId.empty()) OpArgs::invalid("taskId", "must not be empty");
    return store.addTask(args.string("projectId"), taskId, args.string("text"),
                         args.string("markId"));
  });
  table.add("toggleTask", [&store](const OpArgs& args) -> nlohmann::json {
    store.toggleTask(args.string("projectId"), args.string("taskId"));
    return nullptr;
  });
  table.add("updateTaskDetails", [&store](const OpArgs& args) -> nlohmann::json {
    // Goes through the helper rather than calling store.updateTaskDetails directly, as the task
    // key operations do.
    updateTaskDetailsAndSpan(store, args.string("projectId"), args.string("taskId"),
                             taskPatchArg(args, "patch"));
    return nullptr;
  });
  table.add("massUpdateTasks", [&store](const OpArgs& args) -> nlohmann::json {
    // One patch is applied to the whole list of ids, so it cannot give tasks different values.
    store.massUpdateTasks(args.string("projectId"), args.strings("taskIds"),
                          taskPatchArg(args, "patch"));
    return nullptr;
  });
  table.add("reorderTasks", [&store](const OpArgs& args) -> nlohmann::json {
    store.reorderTasks(args.string("projectId"), args.strings("orderedIds"));
    return nullptr;
  });
  table.add("deleteTask", [&store](const OpArgs& args) -> nlohmann::json {
    store.deleteTask(args.string("projectId"), args.string("taskId"));
    return nullptr;
  });
  table.add("restoreTask", [&store](const OpArgs& args) -> nlohmann::json {
    // Takes the full task record from the caller, not just an id, so the caller must have kept it.
    store.restoreTask(args.string("projectId"), taskRecordArg(args, "task"));
    return nullptr;
  });
  table.add("moveTaskToProject", [&store](const OpArgs& args) -> nlohmann::json {
    store.moveTaskToProject(args.string("sourceId"), args.string("taskId"),
                            args.string("targetId"));
    return nullptr;
  });
  table.add("moveTaskRecordAndAppend", [&store](const OpArgs& args) -> nlohmann::json {
    const nlohmann::json fragment =
        args.has("fragment") ? args.array("fragment") : nlohmann::json::array();
    store.moveTaskRecordAndAppend(args.string("sourceId"), args.string("taskId"),
                                  args.string("targetId"), fragment);
    return nullptr;
  });
  table.add("convertTaskToProject", [&store](const OpArgs& args) -> nlohmann::json {
    const auto id = store.convertTaskToProject(args.string("projectId"), args.string("taskId"));
    // Null tells the caller that the conversion produced no project id.
    return id ? nlohmann::json(*id) : nlohmann::json(nullptr);
  });
  table.add("decomposeTask", [&store](const OpArgs& args) -> nlohmann::json {
    store.decomposeTask(args.string("projectId"), args.string("parentTaskId"),
                        subtaskItemsArg(args, "items"));
    return nullptr;
  });
}

}  // namespace veltra
