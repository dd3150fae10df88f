#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/op_args.h"

namespace veltra {

// The answer to one request: a result or an error message.
struct OpOutcome {
  bool ok = true;
  nlohmann::json result;  // null for operations without a result
  std::string error;
  // Already serialised JSON (a stored document); sent as is instead of `result`.
  std::string rawResult;

  static OpOutcome success(nlohmann::json result = nullptr) { return {true, std::move(result), {}, {}}; }
  static OpOutcome raw(std::string json) { return {true, nullptr, {}, std::move(json)}; }
  static OpOutcome failure(std::string message) { return {false, nullptr, std::move(message), {}}; }
};

using OpReply = std::function<void(OpOutcome)>;

// Every operation and query the interface may call over the channel, by name.
// Handlers run on the engine thread. A handler reports bad arguments by
// throwing OpArgError (see op_args.h); the table turns that, and any other
// exception, into an error reply, so no request can take the engine down.
class OpTable {
 public:
  // A handler that answers later (it must call `reply` exactly once).
  using AsyncHandler = std::function<void(const OpArgs& args, OpReply reply)>;
  // A handler that answers at once with its result (null for none).
  using Handler = std::function<nlohmann::json(const OpArgs& args)>;
  // A handler that answers with an outcome it builds itself.
  using OutcomeHandler = std::function<OpOutcome(const OpArgs& args)>;

  void addAsync(std::string name, AsyncHandler handler);
  void add(std::string name, Handler handler);
  void addOutcome(std::string name, OutcomeHandler handler);
  // Every handler then runs inside `unit` (which must run it exactly once and
  // let its exception through), e.g. as one unit of the store's writes.
  using UnitRunner = std::function<void(const std::function<void()>& handler)>;
  void runEachIn(UnitRunner unit) { unit_ = std::move(unit); }

  // Runs the op; unknown names get "unknown op: <name>". `args` must be an
  // object (null counts as empty). `caller` is the connection it came on.
  void call(std::string_view name, const nlohmann::json& args, const OpReply& reply,
            std::shared_ptr<ChannelPeer> caller = nullptr) const;

  bool contains(std::string_view name) const { return handlers_.contains(name); }
  std::vector<std::string> names() const;

 private:
  std::map<std::string, AsyncHandler, std::less<>> handlers_;
  UnitRunner unit_;
};

}  // namespace veltra
