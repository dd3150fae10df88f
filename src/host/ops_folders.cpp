// Folder operations of the channel.
#include "core/project_store.h"
#include "host/channel_ops.h"

namespace veltra {

// Binds the folder operations of the channel to the project store. Each handler reads its
// arguments from the request, makes a single store call and answers straight away; adding a folder
// answers with what the store returns, the others with null. The handlers hold the store by
// reference, so it has to outlive the table.
void registerFolderOps(OpTable& table, const OpContext& context) {
  ProjectStore& store = context.store;

  table.add("addFolder", [&store](const OpArgs& args) -> nlohmann::json {
    // The name may be left out, and the store then gets empty text; folderId in the calls below
    // has no such fallback.
    return store.addFolder(args.stringOr("name", ""), args.nullableString("parentId"));
  });
  table.add("renameFolder", [&store](const OpArgs& args) -> nlohmann::json {
    store.renameFolder(args.string("folderId"), args.string("name"));
    return nullptr;
  });
  table.add("deleteFolder", [&store](const OpArgs& args) -> nlohmann::json {
    // Any mode other than "cascade" keeps the contents.
    const auto mode = args.string("mode") == "cascade" ? FolderDeleteMode::Cascade
                                                       : FolderDeleteMode::Detach;
    // The comparison above is exact: "cascade" gives Cascade, while "Cascade" or a misspelling
    // gives Detach.
    store.deleteFolder(args.string("folderId"), mode);
    return nullptr;
  });
  table.add("toggleFolder", [&store](const OpArgs& args) -> nlohmann::json {
    store.toggleFolder(args.string("folderId"));
    return nullptr;
  });
  table.add("ensureFolderPathOpen", [&store](const OpArgs& args) -> nlohmann::json {
    store.ensureFolderPathOpen(args.nullableString("folderId"));
    return nullptr;
  });
  table.add("moveFolderToFolder", [&store](const OpArgs& args) -> nlohmann::json {
    store.moveFolderToFolder(args.string("folderId"), args.nullableString("parentId"));
    return nullptr;
  });
  table.add("reorderFolders", [&store](const OpArgs& args) -> nlohmann::json {
    store.reorderFolders(args.nullableString("parentId"), args.strings("orderedIds"));
    return nullptr;
  });
  table.add("restoreFolder", [&store](const OpArgs& args) -> nlohmann::json {
    store.restoreFolder(args.string("folderId"));
    return nullptr;
  });
  table.add("permanentlyDeleteFolder", [&store](const OpArgs& args) -> nlohmann::json {
    store.permanentlyDeleteFolder(args.string("folderId"));
    return nullptr;
  });
}

}  // namespace veltra
