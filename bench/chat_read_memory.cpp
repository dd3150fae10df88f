// Peak memory of reading a chat export into threads (before any document is
// made). A process has one peak, so each run measures one way:
//
//   chat_read_memory FILE stream   the importer's reader, conversation by conversation
//   chat_read_memory FILE tree     the whole export parsed as one JSON tree first
//
// Make the export with `node bench/chat_export_generator.mjs FILE 50`.
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "import_export/chat_input.h"
#include "import_export/chat_json.h"
#include "import_export/chatgpt_export.h"
#include "process_memory.h"

namespace {

constexpr double kMiB = 1024.0 * 1024.0;

std::vector<veltra::ChatThread> readAsTree(const std::string& text) {
  std::vector<veltra::ChatThread> threads;
  const auto tree = veltra::parseChatJson(text);
  if (!tree) return threads;
  for (const veltra::ChatJson& conversation : *tree) {
    if (auto thread = veltra::chatGptConversation(conversation)) threads.push_back(std::move(*thread));
  }
  return threads;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || (std::string_view(argv[2]) != "stream" && std::string_view(argv[2]) != "tree")) {
    std::fprintf(stderr, "usage: chat_read_memory FILE stream|tree\n");
    return 2;
  }
  // Read at its size, as the importer reads a file.
  std::ifstream in(argv[1], std::ios::binary | std::ios::ate);
  std::string text(static_cast<std::size_t>(in.tellg()), '\0');
  in.seekg(0);
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  const auto afterFile = veltra::bench::peakResidentBytes();
  const std::size_t threads =
      std::string_view(argv[2]) == "stream" ? veltra::parseChatInput(text).threads.size() : readAsTree(text).size();
  std::printf("%s: %.1f MB read, %zu threads; peak %.0f MiB with the text alone, %.0f MiB in all\n", argv[2],
              static_cast<double>(text.size()) / 1e6, threads, static_cast<double>(afterFile) / kMiB,
              static_cast<double>(veltra::bench::peakResidentBytes()) / kMiB);
  return threads > 0 ? 0 : 1;
}
