/*
 * Keeps handlers by name and turns a call into a reply. The three ways to register end in one map
 * of asynchronous handlers, because add and addOutcome wrap their handler in one that replies
 * before returning. A call guards the reply so that it goes out at most once, runs the handler,
 * inside the unit runner when one is set, and turns exceptions into failures.
 */
#include "host/op_table.h"

#include <iostream>
#include <memory>
#include <stdexcept>

namespace veltra {

void OpTable::addAsync(std::string name, AsyncHandler handler) {
  // Registering a name again replaces the earlier handler.
  handlers_[std::move(name)] = std::move(handler);
}

void OpTable::add(std::string name, Handler handler) {
  addAsync(std::move(name), [handler = std::move(handler)](const OpArgs& args, OpReply reply) {
    reply(OpOutcome::success(handler(args)));
  });
}

void OpTable::addOutcome(std::string name, OutcomeHandler handler) {
  addAsync(std::move(name), [handler = std::move(handler)](const OpArgs& args, OpReply reply) {
    reply(handler(args));
  });
}

void OpTable::call(std::string_view name, const nlohmann::json& args, const OpReply& reply,
                   std::shared_ptr<ChannelPeer> caller) const {
  const auto it = handlers_.find(name);
  if (it == handlers_.end()) return reply(OpOutcome::failure("unknown op: " + std::string(name)));
  if (!args.is_null() && !args.is_object()) {
    return reply(OpOutcome::failure("args must be an object"));
  }
  // A handler that throws after replying must not produce a second reply.
  auto replied = std::make_shared<bool>(false);
  // The flag is shared because std::function copies its callable: every copy of `once`, including
  // those kept after call() returns, must see the same flag.
  OpReply once = [reply, replied](OpOutcome outcome) {
    if (std::exchange(*replied, true)) return;
    reply(std::move(outcome));
  };
  try {
    // OpArgs only refers to `args`, so a handler that answers later must copy out what it needs
    // before it returns.
    const auto invoke = [&] { it->second(OpArgs(args, std::move(caller)), once); };
    if (unit_) {
      unit_(invoke);
    } else {
      invoke();
    }
  } catch (const OpArgError& error) {
    once(OpOutcome::failure(error.what()));
  } catch (const std::exception& error) {
    std::cerr << "[channel] " << name << " failed: " << error.what() << "\n";
    once(OpOutcome::failure(std::string(name) + " failed: " + error.what()));
  }
}

std::vector<std::string> OpTable::names() const {
  std::vector<std::string> names;
  names.reserve(handlers_.size());
  for (const auto& [name, handler] : handlers_) names.push_back(name);
  return names;
}

}  // namespace veltra
