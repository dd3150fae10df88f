#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

namespace veltra {

// One accepted editing step: opaque JSON made by an editor, and the id of the
// editor that made it (so that editor recognises its own steps coming back).
struct AuthoredStep {
  nlohmann::json step;
  std::string clientId;
};

// Steps after some version, in order.
struct StepRun {
  std::int64_t from = 0;  // the version the first step applies to
  std::vector<AuthoredStep> steps;
};

// The order of the editors' changes to each document. Every open editor of a
// project sends its steps against the version it has seen; a batch is
// accepted only when sent against the current version, and each accepted step
// raises the version by one. Editors that fell behind take the steps they
// missed and send theirs again, rebased. Steps are never read here.
//
// The stored document lags behind the steps: it is the one the last accepted
// save sent, at `savedVersion`. Steps after it are always kept (a page that
// opens the project needs them on top of the stored document); older ones
// only up to a bound, beyond which a page that fell further behind reloads.
// A version is never given out twice for a project, so a page holding an
// old version can never take a newer document for the one it has.
class StepAuthority {
 public:
  static constexpr std::size_t kKeptSteps = 1000;
  static constexpr std::size_t kKeptBytes = 4 * 1024 * 1024;

  std::int64_t version(std::string_view projectId) const;
  std::int64_t savedVersion(std::string_view projectId) const;
  // Appends the steps when `version` is current and answers the new version;
  // nullopt (and no change) when the sender is behind or ahead.
  std::optional<std::int64_t> receive(const std::string& projectId, std::int64_t version,
                                      std::vector<AuthoredStep> steps);
  // The steps from `version` to the current one, or nullopt when they are no
  // longer kept (or `version` is not one this project had).
  std::optional<StepRun> stepsSince(std::string_view projectId, std::int64_t version) const;
  // The stored document now holds every step up to `version`.
  void noteSaved(const std::string& projectId, std::int64_t version);
  // The stored document was changed by something other than the steps: a new
  // version starts from it, with no steps; editors must load it again.
  void restart(const std::string& projectId);
  bool knows(std::string_view projectId) const { return documents_.contains(std::string(projectId)); }

 private:
  struct KeptStep {
    AuthoredStep authored;
    std::size_t bytes = 0;
  };
  struct History {
    std::int64_t version = 0;
    std::int64_t saved = 0;
    std::deque<KeptStep> steps;  // the last steps.size() versions up to `version`
    std::size_t bytes = 0;
  };

  const History* find(std::string_view projectId) const;
  void trim(History& history) const;

  std::unordered_map<std::string, History> documents_;
};

}  // namespace veltra
