/*
 * A request makes three hops: the listener receives it, the engine executor carries it to the
 * engine thread, and the runner's reply returns to the listener under the request's id. Other
 * processes learn the port and secret from a small JSON file, written once the listener is up and
 * removed on stop or destruction. Closures that may outlive the object check a shared token before
 * they touch it.
 */
#include "host/engine_control.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "bridge/call_tool.h"
#include "bridge/mcp_server.h"
#include "core/generate_id.h"

namespace veltra {

namespace {

constexpr std::size_t kSecretLength = 32;


std::filesystem::path runtimeFile(const std::filesystem::path& dataDir) {
  return dataDir / kRuntimeFileName;
}

// Replaces the file with `text`, created 0600 from the start so the secret
// is never readable by others, not even briefly.
bool writePrivateFile(const std::filesystem::path& path, const std::string& text) {
  // Placed beside the target so that the rename swaps the file in one step and no reader sees half
  // of it.
  const std::filesystem::path temporary = path.string() + ".tmp";
  ::unlink(temporary.c_str());
  // The mode counts only for a newly created file, hence the unlink above and O_EXCL here.
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  const bool closed = ::close(fd) == 0;
  if (!written || !closed || ::rename(temporary.c_str(), path.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace

std::optional<RuntimeEndpoint> readRuntimeFile(const std::filesystem::path& dataDir) {
  std::ifstream in(runtimeFile(dataDir));
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  // A parse error gives a discarded value instead of an exception, and the object test below turns
  // it away.
  const auto json = nlohmann::json::parse(text.str(), nullptr, false);
  if (!json.is_object() || !json.contains("port") || !json["port"].is_number_unsigned() ||
      !json.contains("secret") || !json["secret"].is_string()) {
    return std::nullopt;
  }
  // Read as 64 bits so the range test sees the true number: 65616 is refused, not cut down to port
  // 80.
  const auto port = json["port"].get<std::uint64_t>();
  if (port == 0 || port > 65535) return std::nullopt;
  return RuntimeEndpoint{static_cast<std::uint16_t>(port), json["secret"].get<std::string>()};
}

EngineControl::EngineControl(std::filesystem::path dataDir, Executor engine, Runner run)
    : dataDir_(std::move(dataDir)), engine_(std::move(engine)), run_(std::move(run)) {
  std::weak_ptr<int> alive = alive_;
  server_ = std::make_unique<McpServer>([this, alive](const McpRequestPayload& payload) {
    engine_([this, alive, payload] {
      // After `stop` (shutdown) nothing more runs.
      if (!alive.lock() || !server_->running()) return;
      run_(payload.name, payload.args,
           [this, alive, id = payload.requestId](const ToolResult& result) {
             if (alive.lock()) server_->mcp_respond(id, toolResultText(result));
           });
    });
    return true;
  }, BridgeTimings{.replyWait = kLongCommandWait});
}

EngineControl::~EngineControl() {
  // Must come before the server goes, so that closures still queued find the token expired.
  alive_.reset();
  server_.reset();
  if (wroteFile_) {
    std::error_code ignored;
    std::filesystem::remove(runtimeFile(dataDir_), ignored);
  }
}

void EngineControl::stop() {
  server_->mcp_stop();
  // Clearing the flag keeps the destructor from removing the path again, when it could already
  // belong to a newer engine.
  if (std::exchange(wroteFile_, false)) {
    std::error_code ignored;
    std::filesystem::remove(runtimeFile(dataDir_), ignored);
  }
}

std::optional<std::string> EngineControl::start() {
  const std::string secret = generateId(kSecretLength);
  // Port 0 lets the system choose, so the real port can be read only after this succeeds.
  if (auto error = server_->mcp_start(0, secret)) return error;
  const nlohmann::json description = {{"port", *server_->boundPort()}, {"secret", secret}};
  if (!writePrivateFile(runtimeFile(dataDir_), description.dump())) {
    server_->mcp_stop();
    return "cannot write " + runtimeFile(dataDir_).string();
  }
  wroteFile_ = true;
  return std::nullopt;
}

}  // namespace veltra
