// Runs a libFuzzer-style target without libFuzzer: every file of the given
// corpus directories (or single files) once, then a fixed number of
// pseudo-random mutations of them from a fixed seed, so any compiler builds
// the targets and every run exercises the same inputs.
//
//   fuzz_<target> [--mutations N] [--seed S] [--max-len BYTES] PATH...
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

#if __has_include(<sanitizer/common_interface_defs.h>)
#include <sanitizer/common_interface_defs.h>
#define VELTRA_HAS_SANITIZER_CALLBACKS 1
#endif

namespace {

// The input being run, written to ./fuzz-crash-input when the process dies so
// the fault can be replayed (`fuzz_<target> fuzz-crash-input`).
const std::uint8_t* gCurrentData = nullptr;
std::size_t gCurrentSize = 0;

void saveCurrentInput() {
  if (!gCurrentData) return;
  const int fd = ::open("fuzz-crash-input", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return;
  std::size_t written = 0;
  while (written < gCurrentSize) {
    const ssize_t n = ::write(fd, gCurrentData + written, gCurrentSize - written);
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  ::close(fd);
  static constexpr char kNote[] = "[fuzz] the failing input was written to ./fuzz-crash-input\n";
  [[maybe_unused]] const ssize_t ignored = ::write(2, kNote, sizeof kNote - 1);
  gCurrentData = nullptr;
}

extern "C" void onFatalSignal(int signal) {
  saveCurrentInput();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void installCrashHandlers() {
  for (const int signal : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) std::signal(signal, onFatalSignal);
#ifdef VELTRA_HAS_SANITIZER_CALLBACKS
  __sanitizer_set_death_callback(saveCurrentInput);
#endif
}

struct DriverOptions {
  long mutations = 1000;
  std::uint32_t seed = 1;
  std::size_t maxLength = 64 * 1024;
  std::vector<std::filesystem::path> paths;
};

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> loadCorpus(const std::vector<std::filesystem::path>& paths) {
  std::vector<std::filesystem::path> files;
  for (const auto& path : paths) {
    if (std::filesystem::is_directory(path)) {
      for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
      }
    } else {
      files.push_back(path);
    }
  }
  std::sort(files.begin(), files.end());  // the same order on every machine
  std::vector<std::string> corpus;
  for (const auto& file : files) corpus.push_back(readFile(file));
  return corpus;
}

// Byte-level edits in the spirit of libFuzzer's mutators: flips, random
// bytes, interesting bytes, erasures, duplications and splices.
class Mutator {
 public:
  Mutator(std::uint32_t seed, std::size_t maxLength) : random_(seed), maxLength_(maxLength) {}

  std::string mutate(const std::vector<std::string>& corpus) {
    std::string data = corpus.empty() ? std::string() : corpus[below(corpus.size())];
    const std::size_t edits = 1 + below(8);
    for (std::size_t e = 0; e < edits; ++e) edit(data, corpus);
    if (data.size() > maxLength_) data.resize(maxLength_);
    return data;
  }

 private:
  std::size_t below(std::size_t bound) { return bound == 0 ? 0 : random_() % bound; }

  char interestingByte() {
    static constexpr char kBytes[] = {'\0', '\n', '\r', '<', '>', '/', '"', '\\', '{', '}', '[',
                                      ']',  ':',  ',',  '#', '-', '*', '|', '`',  '&', '\x7f',
                                      '\x80', '\xc3', '\xe2', '\xf0', '\xff'};
    return kBytes[below(sizeof kBytes)];
  }

  void edit(std::string& data, const std::vector<std::string>& corpus) {
    const std::size_t at = below(data.size() + 1);
    switch (below(7)) {
      case 0:
        if (at < data.size()) data[at] = static_cast<char>(data[at] ^ (1 << below(8)));
        break;
      case 1:
        if (at < data.size()) data[at] = static_cast<char>(below(256));
        break;
      case 2:
        data.insert(at, 1 + below(4), interestingByte());
        break;
      case 3:
        data.erase(at, 1 + below(16));
        break;
      case 4: {  // repeat a chunk many times (deep nesting, long runs)
        const std::size_t length = 1 + below(8);
        if (at + length > data.size()) break;
        const std::string chunk = data.substr(at, length);
        std::string repeated;
        for (std::size_t i = 1 + below(200); i > 0; --i) repeated += chunk;
        data.insert(at, repeated);
        break;
      }
      case 5: {  // splice in a piece of another input
        if (corpus.empty()) break;
        const std::string& other = corpus[below(corpus.size())];
        const std::size_t from = below(other.size() + 1);
        data.insert(at, other.substr(from, 1 + below(64)));
        break;
      }
      default:
        if (at < data.size()) data.resize(at);  // truncate
    }
  }

  std::mt19937 random_;
  std::size_t maxLength_;
};

bool parseOptions(int argc, char** argv, DriverOptions& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--mutations" && hasValue) {
      options.mutations = std::strtol(argv[++i], nullptr, 10);
    } else if (arg == "--seed" && hasValue) {
      options.seed = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
    } else if (arg == "--max-len" && hasValue) {
      options.maxLength = std::strtoul(argv[++i], nullptr, 10);
    } else if (arg.starts_with("--")) {
      std::fprintf(stderr, "[fuzz] unknown option %s\n", arg.c_str());
      return false;
    } else {
      options.paths.emplace_back(arg);
    }
  }
  return true;
}

int run(const std::string& input) {
  // A fresh copy so reads past the end are caught by the sanitizer.
  const std::vector<std::uint8_t> bytes(input.begin(), input.end());
  gCurrentData = bytes.data();
  gCurrentSize = bytes.size();
  const int result = LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  gCurrentData = nullptr;
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  DriverOptions options;
  if (!parseOptions(argc, argv, options)) return 2;
  installCrashHandlers();
  const std::vector<std::string> corpus = loadCorpus(options.paths);
  for (const auto& input : corpus) run(input);
  Mutator mutator(options.seed, options.maxLength);
  for (long i = 0; i < options.mutations; ++i) run(mutator.mutate(corpus));
  std::printf("[fuzz] %zu corpus inputs and %ld mutations ran without a fault\n", corpus.size(),
              options.mutations);
  return 0;
}
