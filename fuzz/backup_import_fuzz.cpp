// A backup file imported into a small workspace.
// Invariants: the import never throws past its callback; a refused file
// changes neither the store nor storage; an accepted one, exported and
// imported again, gives the same stored workspace.
#include <cstdint>
#include <optional>
#include <string>

#include "core/store_harness.h"
#include "fuzz_check.h"
#include "import_export/backup.h"

namespace {

using namespace veltra;

std::optional<std::string> importText(testing::StoreHarness& harness, std::string text) {
  std::optional<std::string> error = "the import never finished";
  importBackup(harness.store(), std::move(text), [&](BackupOutcome<BackupSummary> outcome) {
    error = outcome.index() == 1 ? std::optional<std::string>(std::get<1>(outcome)) : std::nullopt;
  });
  harness.runPending();
  return error;
}

// The stored workspace as backup text without its export time.
std::string storedWorkspace(testing::StoreHarness& harness) {
  std::string text;
  exportBackup(harness.store(), [&](BackupOutcome<ExportedBackup> outcome) {
    if (outcome.index() == 0) text = std::get<0>(outcome).text;
  });
  harness.runPending();
  if (text.empty()) veltra::fuzz::fail("the export failed", "");
  auto json = nlohmann::json::parse(text);
  json.erase("exportedAt");
  return json.dump();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  auto options = testing::StoreHarness::defaultOptions();
  options.seedEmptyWorkspace = false;
  testing::StoreHarness harness(options);
  harness.hydrate();
  harness.store().addProject("Before");
  harness.runPending();
  const std::string before = storedWorkspace(harness);
  const auto stateBefore = harness.store().snapshot();

  if (importText(harness, input)) {
    if (harness.store().snapshot() != stateBefore) veltra::fuzz::fail("a refused backup changed the store", input);
    if (storedWorkspace(harness) != before) veltra::fuzz::fail("a refused backup changed storage", input);
    return 0;
  }
  const std::string imported = storedWorkspace(harness);
  std::string again;
  exportBackup(harness.store(), [&](BackupOutcome<ExportedBackup> outcome) {
    if (outcome.index() == 0) again = std::get<0>(outcome).text;
  });
  harness.runPending();
  if (const auto error = importText(harness, again)) veltra::fuzz::fail("an exported backup was refused: " + *error, input);
  if (storedWorkspace(harness) != imported) veltra::fuzz::fail("export and import changed the workspace", input);
  return 0;
}
