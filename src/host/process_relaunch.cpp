/*
 * Carries a session over to a new run of the program. relaunchProcess puts the port and token into
 * environment variables and replaces the process image; the new run collects them with
 * takeHandedOverSession. Both change the environment of the whole process, so no other thread may
 * be using it meanwhile.
 */
#include "host/process_relaunch.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <fstream>
#include <iterator>
#include <vector>

namespace veltra {

namespace {

constexpr const char* kPortVariable = "VELTRA_RELAUNCH_PORT";
constexpr const char* kTokenVariable = "VELTRA_RELAUNCH_TOKEN";

// This process's arguments as the system recorded them at its start.
std::vector<std::string> startArguments() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> arguments;
  std::size_t start = 0;
  while (start < all.size()) {
    const std::size_t end = all.find('\0', start);
    // Without a closing null byte, end is npos and the length is huge; substr cuts it to what is
    // left.
    arguments.push_back(all.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return arguments;
}

}  // namespace

std::string relaunchProcess(const RelaunchRequest& request) {
  std::vector<std::string> arguments = startArguments();
  if (arguments.empty()) arguments.push_back(request.executable.string());
  std::vector<char*> argv;
  // argv points into the strings, so the arguments must not change from here until execv.
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  // The data directory is pinned even when the arguments did not name it.
  ::setenv("VELTRA_DATA_DIR", request.dataDir.c_str(), 1);
  ::setenv(kPortVariable, std::to_string(request.port).c_str(), 1);
  ::setenv(kTokenVariable, request.token.c_str(), 1);
  ::execv(request.executable.c_str(), argv.data());
  // Read first, as the calls that follow may overwrite errno.
  const std::string reason = std::strerror(errno);
  ::unsetenv(kPortVariable);
  ::unsetenv(kTokenVariable);
  return reason;
}

std::optional<HandedOverSession> takeHandedOverSession() {
  const char* port = std::getenv(kPortVariable);
  const char* token = std::getenv(kTokenVariable);
  std::optional<HandedOverSession> session;
  if (port && token && *token) {
    HandedOverSession handed{0, token};
    const std::string_view text(port);
    // The whole text must be a number that fits 16 bits: "8080" passes, while "8080x", "70000" and
    // an empty text leave the session unset.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), handed.port);
    if (error == std::errc() && end == text.data() + text.size()) session = std::move(handed);
  }
  ::unsetenv(kPortVariable);
  ::unsetenv(kTokenVariable);
  return session;
}

}  // namespace veltra
