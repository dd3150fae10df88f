#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/json_text.h"
#include "core/subscription.h"
#include "documents/block_document.h"
#include "documents/step_authority.h"
#include "host/channel_peer.h"

namespace veltra {

class ProjectStore;
struct StoreState;

// The open editors of each text project, across every page connected to the
// engine, and the order of their changes (StepAuthority). Accepted steps go
// to every page that has the project open, its sender included (that is how
// a page learns its steps were taken). A change of a stored document that did
// not come from a save of these editors (an assistant edit, a task moved in
// from elsewhere) starts the project's versions anew and tells its pages to
// load it again. Engine thread only.
class DocumentCollab {
 public:
  explicit DocumentCollab(ProjectStore& store);
  DocumentCollab(const DocumentCollab&) = delete;
  DocumentCollab& operator=(const DocumentCollab&) = delete;

  // Registers the editor `clientId` of `peer` as showing the project and answers the JSON text
  // {"version","content","steps","clientIds"}: the stored document, its
  // version and the steps after it. With `since` (a version the page holds)
  // and those steps still kept, the content is left out. Nullopt for a
  // project that is not live.
  std::optional<std::string> open(const std::shared_ptr<ChannelPeer>& peer,
                                  const std::string& projectId, const std::string& clientId,
                                  std::optional<std::int64_t> since);
  void close(const ChannelPeer* peer, const std::string& projectId, const std::string& clientId);

  // Takes `steps` sent against `version` by `clientId`; answers the new
  // version, or nullopt when the sender is not at the current version.
  std::optional<std::int64_t> receive(const std::string& projectId, std::int64_t version,
                                      const nlohmann::json& steps, const std::string& clientId);
  // The steps after `version` as the event would carry them, or nullopt when
  // the page must load the document again.
  std::optional<nlohmann::json> stepsSince(const std::string& projectId,
                                           std::int64_t version) const;
  bool isCurrent(const std::string& projectId, std::int64_t version) const {
    return authority_.version(projectId) == version;
  }
  // True while some page shows the project in an editor.
  bool isOpen(const std::string& projectId) const;
  // Stores `content` as the document at the current version.
  void save(const std::string& projectId, JsonText content);
  // The same for a document whose blocks are known; while the project is
  // open, answers the stored document's revision, a number never answered
  // before (nor, but by a chance of 2^-48, by an earlier run of the engine).
  std::optional<std::int64_t> save(const std::string& projectId, BlockDocument blocks);
  // The stored document of an open project when it is still the one saved as
  // `revision`, else null. Valid until the next change of the store.
  const BlockDocument* savedBlocks(const std::string& projectId, std::int64_t revision) const;

 private:
  struct Viewer {
    std::weak_ptr<ChannelPeer> peer;
    const ChannelPeer* key = nullptr;
    std::string clientId;
  };
  struct OpenDocument {
    std::vector<Viewer> viewers;
    JsonText stored;  // the stored document as these editors last saw it
    std::optional<BlockDocument> blocks;  // `stored`'s blocks, when a save of them stored it
    std::int64_t revision = 0;            // of `blocks`
  };

  void onStoreChange(const StoreState& after);
  void sendToViewers(const std::string& projectId, const std::string& text);

  ProjectStore& store_;
  StepAuthority authority_;
  std::unordered_map<std::string, OpenDocument> open_;
  std::int64_t nextRevision_;
  Subscription storeSubscription_;
};

}  // namespace veltra
