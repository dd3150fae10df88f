// Chat import from the settings dialog: the page hands over pasted text (or,
// in the desktop window, the engine reads the file the native dialog picked),
// shows the chats found, then imports the chosen ones with progress events.
#include "host/channel_ops.h"
#include "host/channel_peer.h"
#include "host/chat_files.h"
#include "host/file_dialogs.h"
#include "host/limited_file.h"
#include "host/state_events.h"

namespace veltra {

namespace {

// Sends `{"event":"progress","op":"chats.import","done":n,"total":m}` to the
// page that asked for the import.
ChatImporter::Progress progressTo(const std::shared_ptr<ChannelPeer>& caller) {
  if (!caller) return {};
  return [peer = std::weak_ptr<ChannelPeer>(caller)](std::size_t converted, std::size_t total) {
    if (const auto page = peer.lock()) {
      page->send(wireText({{"event", "progress"}, {"op", "chats.import"}, {"done", converted}, {"total", total}}));
    }
  };
}

std::optional<std::vector<std::size_t>> selectionArg(const OpArgs& args) {
  if (!args.has("select")) return std::nullopt;
  std::vector<std::size_t> selected;
  for (const nlohmann::json& index : args.array("select")) {
    if (!index.is_number_unsigned()) OpArgs::invalid("select", "must hold chat indices");
    selected.push_back(index.get<std::size_t>());
  }
  return selected;
}

}  // namespace

void registerChatOps(OpTable& table, const OpContext& context) {
  ChatImporter* chats = context.chats;
  const EngineFileDialogs* dialogs = context.fileDialogs;
  if (!chats) return;

  // `text`: a pasted export, page source or share link.
  table.addAsync("chats.read", [chats](const OpArgs& args, OpReply reply) {
    chats->read(args.string("text"), [reply](ChatReadOutcome read) { reply(OpOutcome::success(chatReadJson(read))); });
  });

  // The chats of `readId` (those at the indices `select`, else all) into a
  // new folder `folderName`, or the root when it is null.
  table.addAsync("chats.import", [chats](const OpArgs& args, OpReply reply) {
    chats->import(args.string("readId"), selectionArg(args), args.nullableString("folderName"),
                  progressTo(args.caller()), [reply](ChatImportOutcome imported) {
                    if (imported.error) return reply(OpOutcome::failure(*imported.error));
                    reply(OpOutcome::success(chatImportJson(imported)));
                  });
  });

  // Desktop window: the native open dialog, then the engine reads the file.
  table.addAsync("chats.openFile", [chats, dialogs](const OpArgs& args, OpReply reply) {
    const std::string title = args.stringOr("title", "Chats");
    if (!dialogs || !dialogs->available()) return reply(OpOutcome::failure("no open dialog"));
    FileDialogRequest request{title, {}, "Chat export", {"*.json", "*.html", "*.htm"}, {"application/json", "text/html"}};
    dialogs->chooseOpenFile(std::move(request), [chats, reply](std::optional<std::filesystem::path> path) {
      if (!path) return reply(OpOutcome::success(nlohmann::json{{"cancelled", true}}));
      auto text = readLimitedFile(*path, kMaxChatFileBytes, "a chat export");
      if (text.index() == 1) return reply(OpOutcome::failure(std::get<1>(text)));
      chats->read(std::move(std::get<0>(text)),
                  [reply](ChatReadOutcome read) { reply(OpOutcome::success(chatReadJson(read))); });
    });
  });
}

}  // namespace veltra
