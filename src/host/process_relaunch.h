#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>


namespace veltra {

// What a relaunched engine takes over from the one it replaces: the same
// program file, arguments and data directory, and the same loopback address
// and session token, so that open pages reconnect to it.
struct RelaunchRequest {
  std::filesystem::path executable;  // resolved at start-up, before an update replaced the file
  std::filesystem::path dataDir;
  std::uint16_t port = 0;
  std::string token;
};

// Replaces this process with a new run of `request.executable`, passing the
// arguments this process was started with. Call it once every thread of the
// engine has ended. Returns only when the new program could not be started,
// with the reason.
std::string relaunchProcess(const RelaunchRequest& request);

// The address and token handed over by the engine this one replaces, or
// nullopt when this run was not a relaunch. Removes them from the
// environment, so programs this one starts do not inherit the token: call it
// at start-up, before any thread is made.
struct HandedOverSession {
  std::uint16_t port = 0;
  std::string token;
};
std::optional<HandedOverSession> takeHandedOverSession();

}  // namespace veltra
