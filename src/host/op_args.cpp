/*
 * Reads named arguments out of a request's JSON object and turns a mismatch into an OpArgError
 * whose text names the argument. Readers that demand a value share one lookup, which throws when
 * the key is absent and leaves the type check to the reader. The nullable readers start from has()
 * instead, so absent and null look the same to them. The object, array and value readers return
 * references into the request's JSON, so the results must not outlive it.
 */
#include "host/op_args.h"

#include <cmath>

namespace veltra {
namespace {

[[noreturn]] void wrongType(const char* key, const char* kind) {
  throw OpArgError(std::string("argument ") + key + " must be " + kind);
}

}  // namespace

bool OpArgs::has(const char* key) const {
  return args_.is_object() && args_.contains(key) && !args_.at(key).is_null();
}

// A null stored under the key counts as present here, so string() on a null reports a wrong type
// and not a missing argument, while value() hands the null back.
const nlohmann::json& OpArgs::required(const char* key) const {
  if (!args_.is_object()) throw OpArgError(std::string("missing argument: ") + key);
  const auto it = args_.find(key);
  if (it == args_.end()) throw OpArgError(std::string("missing argument: ") + key);
  return *it;
}

void OpArgs::invalid(const char* key, const std::string& why) {
  throw OpArgError(std::string("invalid argument ") + key + ": " + why);
}

std::string OpArgs::string(const char* key) const {
  const auto& value = required(key);
  if (!value.is_string()) wrongType(key, "a string");
  return value.get<std::string>();
}

std::optional<std::string> OpArgs::nullableString(const char* key) const {
  if (!has(key)) return std::nullopt;
  const auto& value = args_.at(key);
  if (!value.is_string()) wrongType(key, "a string or null");
  return value.get<std::string>();
}

std::string OpArgs::stringOr(const char* key, std::string fallback) const {
  auto value = nullableString(key);
  return value ? std::move(*value) : std::move(fallback);
}

bool OpArgs::boolean(const char* key) const {
  const auto& value = required(key);
  if (!value.is_boolean()) wrongType(key, "a boolean");
  return value.get<bool>();
}

std::int64_t OpArgs::integer(const char* key) const {
  const auto& value = required(key);
  if (value.is_number_integer()) return value.get<std::int64_t>();
  if (value.is_number_float()) {
    const double number = value.get<double>();
    // JavaScript sends whole numbers; only exact ones in its safe range pass.
    constexpr double kMaxSafe = 9007199254740991.0;
    // The range test comes before the cast because converting a double outside the 64-bit range is
    // undefined. 3.0 passes and becomes 3; 3.5 differs from its truncation and falls through to
    // the error.
    if (std::abs(number) <= kMaxSafe && number == std::trunc(number)) {
      return static_cast<std::int64_t>(number);
    }
  }
  wrongType(key, "an integer");
}

std::vector<std::string> OpArgs::strings(const char* key) const {
  const auto& value = required(key);
  if (!value.is_array()) wrongType(key, "an array of strings");
  std::vector<std::string> result;
  result.reserve(value.size());
  for (const auto& item : value) {
    if (!item.is_string()) wrongType(key, "an array of strings");
    result.push_back(item.get<std::string>());
  }
  return result;
}

const nlohmann::json& OpArgs::object(const char* key) const {
  const auto& value = required(key);
  if (!value.is_object()) wrongType(key, "an object");
  return value;
}

const nlohmann::json& OpArgs::array(const char* key) const {
  const auto& value = required(key);
  if (!value.is_array()) wrongType(key, "an array");
  return value;
}

const nlohmann::json& OpArgs::value(const char* key) const {
  return required(key);
}

}  // namespace veltra
