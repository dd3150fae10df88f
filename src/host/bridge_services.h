#pragma once

#include <filesystem>

#include "bridge/assistant_bridge.h"
#include "core/clock.h"
#include "host/engine_control.h"
#include "import_export/chat_import.h"

namespace veltra {

class AuthStore;
class SyncEngine;
class ProjectStore;

// What a running engine offers outside its window: the assistant bridge,
// started and stopped from the `mcp` settings, and the private control
// channel through which `veltra tool` and `veltra settings` reach it.
// Built before the engine thread starts; destroyed after it has ended.
class BridgeServices {
 public:
  // `chats`, `account` and `sync` (null without a cloud account) must outlive this object.
  BridgeServices(ProjectStore& store, Executor engine, const std::filesystem::path& dataDir, ChatImporter& chats,
                 AuthStore* account, SyncEngine* sync);
  BridgeServices(const BridgeServices&) = delete;
  BridgeServices& operator=(const BridgeServices&) = delete;

  AssistantBridge& bridge() { return bridge_; }
  // Shutdown: stops the bridge and the command channel for good, so no
  // request changes the workspace after its last write.
  void stop();

 private:
  AssistantBridge bridge_;
  AssistantBridgeActivation activation_;
  EngineControl control_;
};

}  // namespace veltra
