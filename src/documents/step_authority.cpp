/*
 * Keeps a version number and a run of recent steps for each document, accepting new steps only on
 * top of the current version. Accepted steps can be replayed to a reader that is behind, and
 * saving a version frees older ones for removal. The retained steps are the ones leading up to the
 * current version, without gaps.
 */
#include "documents/step_authority.h"

namespace veltra {

const StepAuthority::History* StepAuthority::find(std::string_view projectId) const {
  const auto it = documents_.find(std::string(projectId));
  return it == documents_.end() ? nullptr : &it->second;
}

std::int64_t StepAuthority::version(std::string_view projectId) const {
  const History* history = find(projectId);
  return history ? history->version : 0;
}

std::int64_t StepAuthority::savedVersion(std::string_view projectId) const {
  const History* history = find(projectId);
  return history ? history->saved : 0;
}

std::optional<std::int64_t> StepAuthority::receive(const std::string& projectId,
                                                   std::int64_t version,
                                                   std::vector<AuthoredStep> steps) {
  History& history = documents_[projectId];
  // Steps made against another version are refused whole, so the sender has to catch up first.
  if (version != history.version) return std::nullopt;
  for (AuthoredStep& step : steps) {
    // Measured before the step is moved away, and stored with it so that trim subtracts the same
    // amount.
    const std::size_t bytes = step.step.dump().size() + step.clientId.size();
    history.bytes += bytes;
    history.steps.push_back({std::move(step), bytes});
    ++history.version;
  }
  trim(history);
  return history.version;
}

std::optional<StepRun> StepAuthority::stepsSince(std::string_view projectId,
                                                 std::int64_t version) const {
  const History* history = find(projectId);
  const std::int64_t current = history ? history->version : 0;
  if (version > current || version < 0) return std::nullopt;
  const auto count = static_cast<std::size_t>(current - version);
  // At version 12 with 5 steps held, a reader at 9 gets the last 3; one at 6 would need 6 steps
  // and gets nullopt.
  if (count > (history ? history->steps.size() : 0)) return std::nullopt;
  StepRun run{version, {}};
  run.steps.reserve(count);
  if (history) {
    for (auto it = history->steps.end() - static_cast<std::ptrdiff_t>(count);
         it != history->steps.end(); ++it) {
      run.steps.push_back(it->authored);
    }
  }
  return run;
}

void StepAuthority::noteSaved(const std::string& projectId, std::int64_t version) {
  History& history = documents_[projectId];
  // Late or repeated reports cannot move the mark back, nor can it pass the current version.
  if (version > history.saved && version <= history.version) history.saved = version;
  trim(history);
}

void StepAuthority::restart(const std::string& projectId) {
  History& history = documents_[projectId];
  // The new version with no steps behind it makes both receive and stepsSince refuse the previous
  // version.
  ++history.version;
  history.saved = history.version;
  history.steps.clear();
  history.bytes = 0;
}

void StepAuthority::trim(History& history) const {
  // Only saved steps go: the stored document needs the later ones on top.
  std::int64_t firstKept = history.version - static_cast<std::int64_t>(history.steps.size());
  // firstKept is the version the oldest step applies to: 7 at version 12 with 5 steps. That step
  // may go once saved is 8 or more, so unsaved steps can exceed both limits.
  while (!history.steps.empty() && firstKept < history.saved &&
         (history.steps.size() > kKeptSteps || history.bytes > kKeptBytes)) {
    history.bytes -= history.steps.front().bytes;
    history.steps.pop_front();
    ++firstKept;
  }
}

}  // namespace veltra
