// The workspace search of the channel. Entries are prepared once and reused
// for every keystroke until projects or folders change; a keystroke that
// extends the query looks only at the previous keystroke's matches.
#include <algorithm>
#include <memory>

#include "core/project_store.h"
#include "documents/search_session.h"
#include "host/channel_ops.h"

namespace veltra {
namespace {

constexpr std::int64_t kDefaultHitsPerGroup = 6;
constexpr std::int64_t kMaxHitsPerGroup = 500;

std::optional<SearchKind> searchKindNamed(const std::string& name) {
  for (const SearchKind kind :
       {SearchKind::Project, SearchKind::Heading, SearchKind::Task, SearchKind::Text, SearchKind::Folder}) {
    if (toString(kind) == name) return kind;
  }
  return std::nullopt;
}

// `kinds`: absent for every kind, else the kinds to keep.
std::vector<SearchKind> kindsArg(const OpArgs& args) {
  std::vector<SearchKind> kinds;
  if (!args.has("kinds")) return kinds;
  for (const std::string& name : args.strings("kinds")) {
    const auto kind = searchKindNamed(name);
    if (!kind) OpArgs::invalid("kinds", "unknown kind: " + name);
    kinds.push_back(*kind);
  }
  return kinds;
}

std::size_t limitArg(const OpArgs& args) {
  if (!args.has("limit")) return kDefaultHitsPerGroup;
  const std::int64_t limit = args.integer("limit");
  if (limit < 1 || limit > kMaxHitsPerGroup) OpArgs::invalid("limit", "expected 1 to 500");
  return static_cast<std::size_t>(limit);
}

}  // namespace

void registerSearchOps(OpTable& table, const OpContext& context) {
  // Shared by the handler's copies; lives as long as the op table.
  auto session = std::make_shared<SearchSession>();
  table.add("query.search", [&store = context.store, session](const OpArgs& args) -> nlohmann::json {
    const std::string query = args.string("query");
    const std::vector<SearchKind> kinds = kindsArg(args);
    const std::size_t limit = limitArg(args);
    const StoreState& state = store.state();
    std::vector<SearchGroup> groups = session->search(state, query, state.settings.language, limit);
    if (!kinds.empty()) {
      std::erase_if(groups, [&](const SearchGroup& group) {
        return std::find(kinds.begin(), kinds.end(), group.kind) == kinds.end();
      });
    }
    return toJson(groups);
  });
}

}  // namespace veltra
