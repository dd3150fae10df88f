// Queries of the channel: derived data the interface asks for by name.
#include "core/calendar.h"
#include "core/folder_tree.h"
#include "core/project_store.h"
#include "documents/document_cleaning.h"
#include "documents/document_text.h"
#include "host/channel_ops.h"
#include "host/state_events.h"

namespace veltra {
namespace {

// Answers read-only questions about the workspace: project bodies, dates and time zones, daily
// notes and folder structure. Handlers read the current store state on each call and hand derived
// work to helpers, keeping no results between calls. The body queries find their project through
// anyProject, which tries the live projects first and then the trash, so a trashed project can
// still be opened; null means neither has the id. The folder and daily-note queries treat a
// missing list as an empty one.
ProjectPtr anyProject(const StoreState& state, const std::string& id) {
  if (auto live = state.findProject(id)) return live;
  return state.findTrashedProject(id);
}

const FolderList& liveFolders(const StoreState& state) {
  // Static, because the function returns a reference: a local empty list would be gone before the
  // caller read it.
  static const FolderList kNone;
  return state.folders ? *state.folders : kNone;
}

// A daily note has content when it holds a task, or when its text without a
// first level-1 heading equal to its name is not empty.
bool dailyNoteHasContent(const Project& note) {
  // Checked first, so a note with tasks is settled without parsing its body.
  if (!note.tasks.empty()) return true;
  // This is a parsed copy, so removing the heading below leaves the stored note untouched.
  nlohmann::json document = note.content.parse();
  if (!document.is_object()) return false;
  auto blocks = document.find("content");
  if (blocks != document.end() && blocks->is_array() && !blocks->empty()) {
    const nlohmann::json& first = blocks->front();
    // Every lookup is tested before it is used, so a block with a missing type, missing attrs or
    // attrs of another shape simply counts as no heading.
    const auto isLevelOneHeading = [](const nlohmann::json& block) {
      if (!block.is_object()) return false;
      const auto type = block.find("type");
      const auto attrs = block.find("attrs");
      if (type == block.end() || *type != "heading" || attrs == block.end() ||
          !attrs->is_object()) {
        return false;
      }
      const auto level = attrs->find("level");
      // JSON numbers compare by value, so 1 and 1.0 both match, while the string "1" fails the
      // is_number test.
      return level != attrs->end() && level->is_number() && *level == 1;
    };
    const bool levelOneHeading = isLevelOneHeading(first);
    // The heading is wrapped in a document of its own so that its text is extracted by the same
    // function as the whole note. In a note named "2024-05-01", a first level-1 heading with
    // exactly that text is dropped; "2024-05-01 plan" differs from the name, stays, and counts as
    // content.
    if (levelOneHeading &&
        documentPlainText({{"type", "doc"}, {"content", nlohmann::json::array({first})}}) == note.name) {
      // Ends the life of the reference `first`, which must not be read after this.
      blocks->erase(blocks->begin());
    }
  }
  return !documentPlainText(document).empty();
}

}  // namespace

// The handlers keep references to the store, the clock and the publisher, so all three must
// outlive the table.
void registerQueryOps(OpTable& table, const OpContext& context) {
  ProjectStore& store = context.store;
  const Clock& clock = context.clock;

  table.add("query.snapshot", [&publisher = context.publisher](const OpArgs&) -> nlohmann::json {
    return publisher.snapshotWithVersion();
  });
  // Bodies are stored as JSON text and sent as is.
  table.addOutcome("query.projectContent", [&store](const OpArgs& args) {
    const std::string id = args.string("projectId");
    const ProjectPtr project = anyProject(store.state(), id);
    if (!project) return OpOutcome::failure("unknown project: " + id);
    // Whatever wrote it, the editor gets a document safe to draw.
    if (auto cleaned = cleanedDocumentText(project->content.str())) return OpOutcome::raw(std::move(*cleaned));
    // Reached when the cleaning gave back no text; the stored body then goes out unchanged.
    return OpOutcome::raw(project->content.str());
  });
  table.addOutcome("query.projectCanvas", [&store](const OpArgs& args) {
    const std::string id = args.string("projectId");
    const ProjectPtr project = anyProject(store.state(), id);
    if (!project) return OpOutcome::failure("unknown project: " + id);
    // A project without a canvas is a success with no value, which the caller can tell apart from
    // the failure for an unknown id.
    return project->canvas ? OpOutcome::raw(project->canvas->str()) : OpOutcome::success();
  });
  table.add("query.hasPendingWrite", [&store](const OpArgs& args) -> nlohmann::json {
    return store.hasPendingWrite(args.string("projectId"));
  });
  table.add("query.timeZones", [](const OpArgs&) -> nlohmann::json {
    return {{"zones", supportedTimeZones()}, {"device", deviceTimeZone()}};
  });
  table.add("query.today", [&store, &clock](const OpArgs&) -> nlohmann::json {
    // The day is taken in the workspace's zone, which may differ from the device zone that
    // query.timeZones reports.
    return todayIsoDate(store.workspaceZone(), clock.nowMs());
  });
  table.add("query.addDaysToIsoDate", [](const OpArgs& args) -> nlohmann::json {
    const std::string date = args.string("date");
    if (!parseIsoDate(date)) OpArgs::invalid("date", "expected a day that exists, as YYYY-MM-DD");
    const std::int64_t days = args.integer("days");
    // Tested on the 64-bit value before the cast to int below, so a huge number is refused rather
    // than cut down to a wrong one. Both ends, -1000000 and 1000000, are accepted.
    if (days < -1000000 || days > 1000000) OpArgs::invalid("days", "out of range");
    return addDaysToIsoDate(date, static_cast<int>(days));
  });
  table.add("query.dailyNotesWithContent", [&store](const OpArgs&) -> nlohmann::json {
    nlohmann::json dates = nlohmann::json::array();
    const StoreState& state = store.state();
    if (!state.projects) return dates;
    for (const auto& project : *state.projects) {
      // The dateKey test comes first, so ordinary projects are skipped without parsing their
      // bodies. Dates come out in the order of the project list, not sorted.
      if (project->dateKey && dailyNoteHasContent(*project)) dates.push_back(*project->dateKey);
    }
    return dates;
  });
  table.add("query.folderContentCounts", [&store](const OpArgs& args) -> nlohmann::json {
    const StoreState& state = store.state();
    // Stands in for a missing project list, so folders can still be counted when there are no
    // projects.
    static const ProjectList kNoProjects;
    const FolderContentCounts counts =
        folderContentCounts(liveFolders(state), state.projects ? *state.projects : kNoProjects,
                            args.string("folderId"));
    return {{"projectCount", counts.projectCount}, {"subfolderCount", counts.subfolderCount}};
  });
  table.add("query.isDeepFolderPlacement", [&store](const OpArgs& args) -> nlohmann::json {
    return isDeepFolderPlacement(liveFolders(store.state()), args.nullableString("parentId"));
  });
  table.add("query.folderDescendants", [&store](const OpArgs& args) -> nlohmann::json {
    return descendantFolderIds(liveFolders(store.state()), args.string("folderId"));
  });
  table.add("query.folderMoveTargets", [&store](const OpArgs& args) -> nlohmann::json {
    nlohmann::json rows = nlohmann::json::array();
    for (const auto& row : folderMoveTargets(liveFolders(store.state()), args.nullableString("folderId"))) {
      rows.push_back({{"id", row.folder->id}, {"name", row.folder->name}, {"depth", row.depth}});
    }
    return rows;
  });
  table.add("query.checkFolderMove", [&store](const OpArgs& args) -> nlohmann::json {
    // Only checks the move and changes nothing. A problem is returned as an ordinary value, not as
    // a failed operation, and null means none was found.
    const auto problem = checkFolderMove(liveFolders(store.state()), args.string("folderId"),
                                         args.nullableString("parentId"));
    return problem ? nlohmann::json(*problem) : nlohmann::json(nullptr);
  });
}

}  // namespace veltra
