/*
 * Keeps the viewers of each open project and passes their edits through the step authority, which
 * decides the order. A page gets the stored text plus the unsaved steps when it opens a project,
 * accepted steps are broadcast to its viewers, and a save marks the current version as the stored
 * one. Store changes come back through onStoreChange, which tells these editors' saves from
 * foreign changes by the buffer of the text, so `stored` has to be kept in step with the store.
 */
#include "host/document_collab.h"

#include <algorithm>
#include <iostream>
#include <random>

#include "core/project_store.h"
#include "documents/document_cleaning.h"
#include "documents/mention_labels.h"
#include "host/state_events.h"

namespace veltra {
namespace {

// Revisions of one run of the engine follow each other from a random start,
// so a page still holding one from an earlier run cannot name a later save.
std::int64_t firstRevision() {
  std::random_device random;
  const std::uint64_t high = random();
  // Two 32-bit draws make 64 bits, the mask keeps the low 48 and the 1 added gives 1 to 2^48:
  // above 0, the value of an unset revision, with ample room to count up.
  return static_cast<std::int64_t>(((high << 32) | random()) & ((std::uint64_t{1} << 48) - 1)) + 1;
}

// {"steps":[…],"clientIds":[…]} of a run of steps.
nlohmann::json runJson(const StepRun& run) {
  nlohmann::json steps = nlohmann::json::array();
  nlohmann::json clientIds = nlohmann::json::array();
  for (const AuthoredStep& step : run.steps) {
    steps.push_back(step.step);
    clientIds.push_back(step.clientId);
  }
  return {{"steps", std::move(steps)}, {"clientIds", std::move(clientIds)}};
}

}  // namespace

// The subscription is the last member, so the others exist before a store change can call back.
DocumentCollab::DocumentCollab(ProjectStore& store)
    : store_(store),
      nextRevision_(firstRevision()),
      storeSubscription_(store.subscribe(
          [this](const StoreState&, const StoreState& after) { onStoreChange(after); })) {}

std::optional<std::string> DocumentCollab::open(const std::shared_ptr<ChannelPeer>& peer,
                                                const std::string& projectId,
                                                const std::string& clientId,
                                                std::optional<std::int64_t> since) {
  const ProjectPtr project = store_.state().findProject(projectId);
  if (!project) return std::nullopt;
  auto [it, added] = open_.try_emplace(projectId);
  OpenDocument& document = it->second;
  // Pages that vanished without a close are dropped first, so a project left with no other viewer
  // starts again below.
  std::erase_if(document.viewers, [](const Viewer& viewer) { return viewer.peer.expired(); });
  if (document.viewers.empty()) {
    // Nobody kept the steps in view: start again from the stored document.
    authority_.restart(projectId);
    document.stored = project->content;
  }
  // Opening again with the same page and clientId adds no second entry. A null peer gets the
  // document but is not listed.
  if (peer && std::ranges::none_of(document.viewers, [&](const Viewer& viewer) {
        return viewer.key == peer.get() && viewer.clientId == clientId;
      })) {
    document.viewers.push_back({peer, peer.get(), clientId});
  }
  if (since) {
    if (auto run = authority_.stepsSince(projectId, *since)) {
      nlohmann::json reply = runJson(*run);
      reply["version"] = run->from;
      return wireText(reply);
    }
  }
  // The stored text stands at the saved version, not the current one: saved at 7 and now at 9, the
  // reply says version 7 and carries two steps for the page to apply.
  const StepRun unsaved =
      authority_.stepsSince(projectId, authority_.savedVersion(projectId)).value_or(StepRun{});
  nlohmann::json tail = runJson(unsaved);
  // The stored document goes out as it is, without a parse and re-serialise,
  // unless it holds what is unsafe to draw (from an import, a backup, a sync):
  // then the editor starts from the cleaned document, and its next save stores that.
  const std::optional<std::string> cleaned = cleanedDocumentText(document.stored.str());
  return R"({"version":)" + std::to_string(authority_.savedVersion(projectId)) +
         R"(,"content":)" + (cleaned ? *cleaned : document.stored.str()) + R"(,"steps":)" + wireText(tail["steps"]) +
         R"(,"clientIds":)" + wireText(tail["clientIds"]) + "}";
}

void DocumentCollab::close(const ChannelPeer* peer, const std::string& projectId,
                           const std::string& clientId) {
  const auto it = open_.find(projectId);
  if (it == open_.end()) return;
  std::erase_if(it->second.viewers, [peer, &clientId](const Viewer& viewer) {
    return (viewer.key == peer && viewer.clientId == clientId) || viewer.peer.expired();
  });
  if (it->second.viewers.empty()) {
    // Checked before the restart, which starts the versions anew.
    if (authority_.savedVersion(projectId) != authority_.version(projectId)) {
      std::cerr << "[collab] " << projectId << ": closed with steps that no save holds\n";
    }
    authority_.restart(projectId);
    // Erased before the relabelled text is stored, so onStoreChange finds no entry to reset.
    open_.erase(it);
    // Mention labels were left to the editors while they showed the document.
    if (const ProjectPtr project = store_.state().findProject(projectId)) {
      if (auto relabelled = withCurrentMentionLabels(project->content.parse(), store_.state())) {
        store_.updateProjectContent(projectId, JsonText::fromJson(*relabelled));
      }
    }
  }
}

bool DocumentCollab::isOpen(const std::string& projectId) const {
  const auto it = open_.find(projectId);
  // Expired viewers stay listed until the next open or close of the project, so an entry alone
  // does not prove that a page shows it.
  return it != open_.end() && std::ranges::any_of(it->second.viewers, [](const Viewer& viewer) {
           return !viewer.peer.expired();
         });
}

std::optional<std::int64_t> DocumentCollab::receive(const std::string& projectId,
                                                    std::int64_t version,
                                                    const nlohmann::json& steps,
                                                    const std::string& clientId) {
  if (!open_.contains(projectId)) return std::nullopt;
  std::vector<AuthoredStep> authored;
  authored.reserve(steps.size());
  for (const nlohmann::json& step : steps) authored.push_back({step, clientId});
  const auto accepted = authority_.receive(projectId, version, std::move(authored));
  // An empty batch that is accepted answers the version but sends no event.
  if (!accepted || steps.empty()) return accepted;
  // `from` is the version the steps were made against: two steps by "a" at version 5 go out as
  // from 5 with clientIds ["a","a"].
  nlohmann::json event = {{"event", "document.steps"}, {"projectId", projectId}, {"from", version},
                          {"steps", steps},
                          {"clientIds", nlohmann::json::array()}};
  event["clientIds"] = std::vector<std::string>(steps.size(), clientId);
  sendToViewers(projectId, wireText(event));
  return accepted;
}

std::optional<nlohmann::json> DocumentCollab::stepsSince(const std::string& projectId,
                                                         std::int64_t version) const {
  if (!open_.contains(projectId)) return std::nullopt;
  const auto run = authority_.stepsSince(projectId, version);
  if (!run) return std::nullopt;
  nlohmann::json reply = runJson(*run);
  reply["version"] = run->from;
  return reply;
}

void DocumentCollab::save(const std::string& projectId, JsonText content) {
  const auto it = open_.find(projectId);
  if (it != open_.end()) {
    // Set before the store is updated, or onStoreChange would take this save for a foreign change
    // and reset the editors. The old blocks described the previous text, so they go too.
    it->second.stored = content;
    it->second.blocks.reset();
  }
  // The store keeps the same buffer, so the change below is known as ours.
  store_.updateProjectContent(projectId, std::move(content));
  if (it == open_.end()) return;
  const std::int64_t version = authority_.version(projectId);
  authority_.noteSaved(projectId, version);
  sendToViewers(projectId, wireText({{"event", "document.saved"},
                                     {"projectId", projectId},
                                     {"version", version}}));
}

std::optional<std::int64_t> DocumentCollab::save(const std::string& projectId, BlockDocument blocks) {
  // The plain save clears `blocks`, so they are set after it. If another change replaced the
  // stored text meanwhile, the blocks no longer describe it and no revision is given.
  save(projectId, blocks.text());
  const auto it = open_.find(projectId);
  if (it == open_.end() || !it->second.stored.sameBuffer(blocks.text())) return std::nullopt;
  it->second.blocks = std::move(blocks);
  it->second.revision = nextRevision_++;
  return it->second.revision;
}

const BlockDocument* DocumentCollab::savedBlocks(const std::string& projectId, std::int64_t revision) const {
  const auto it = open_.find(projectId);
  if (it == open_.end() || !it->second.blocks || it->second.revision != revision) return nullptr;
  const ProjectPtr project = store_.state().findProject(projectId);
  // The store is asked too, not just `stored`: the blocks are handed out only while the live
  // document still has the buffer they came with.
  if (!project || !project->content.sameBuffer(it->second.blocks->text())) return nullptr;
  return &*it->second.blocks;
}

void DocumentCollab::onStoreChange(const StoreState& after) {
  for (auto& [projectId, document] : open_) {
    const ProjectPtr project = after.findProject(projectId);
    // A save from these editors, or a change to another project, leaves the buffer the same. An
    // entry whose project is gone stays until its editors close.
    if (!project || project->content.sameBuffer(document.stored)) continue;
    document.blocks.reset();
    // Without this, each later store change would look foreign again and reset the pages once
    // more.
    document.stored = project->content;
    authority_.restart(projectId);
    sendToViewers(projectId,
                  wireText({{"event", "document.reset"}, {"projectId", projectId}}));
  }
}

void DocumentCollab::sendToViewers(const std::string& projectId, const std::string& text) {
  const auto it = open_.find(projectId);
  if (it == open_.end()) return;
  const auto shared = std::make_shared<const std::string>(text);
  std::vector<const ChannelPeer*> sent;  // a page with two editors of it gets one copy
  for (const Viewer& viewer : it->second.viewers) {
    if (std::ranges::find(sent, viewer.key) != sent.end()) continue;
    sent.push_back(viewer.key);
    // A page that has vanished fails to lock and is skipped; its entry is left for open or close
    // to remove.
    if (auto peer = viewer.peer.lock()) peer->send(shared);
  }
}

}  // namespace veltra
