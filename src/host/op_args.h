#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace veltra {

class ChannelPeer;

// A request's arguments were missing or of the wrong kind. Thrown by OpArgs
// and caught by OpTable, which answers with the message; it never leaves the
// host's channel code.
class OpArgError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Typed, validated access to a request's named arguments. Messages name the
// argument: "missing argument: projectId", "argument name must be a string".
class OpArgs {
 public:
  explicit OpArgs(const nlohmann::json& args, std::shared_ptr<ChannelPeer> caller = nullptr)
      : args_(args), caller_(std::move(caller)) {}

  // The connection the request came on (null when called from elsewhere).
  const std::shared_ptr<ChannelPeer>& caller() const { return caller_; }

  bool has(const char* key) const;

  std::string string(const char* key) const;
  // A string or null; an absent argument counts as null.
  std::optional<std::string> nullableString(const char* key) const;
  // Absent or null: the fallback.
  std::string stringOr(const char* key, std::string fallback) const;
  bool boolean(const char* key) const;
  std::int64_t integer(const char* key) const;
  std::vector<std::string> strings(const char* key) const;
  // An object argument (a partial record, a patch).
  const nlohmann::json& object(const char* key) const;
  // An array argument.
  const nlohmann::json& array(const char* key) const;
  // Any JSON value, required to be present (null allowed).
  const nlohmann::json& value(const char* key) const;

  // Reports a value that is present but not allowed.
  [[noreturn]] static void invalid(const char* key, const std::string& why);

 private:
  const nlohmann::json& required(const char* key) const;

  const nlohmann::json& args_;
  std::shared_ptr<ChannelPeer> caller_;
};

}  // namespace veltra
