/*
 * Runs a named tool against the project store and turns every outcome into a ToolResult. callTool
 * checks the name and the arguments before the handler runs inside a store unit. answerWhenStored
 * wraps such a call in a unit that reports back once its writes are settled, and toolResultText
 * prints the result for sending.
 */
#include "bridge/call_tool.h"

#include <exception>

#include "bridge/tool_catalog.h"
#include "bridge/tool_handlers.h"
#include "core/project_store.h"

namespace veltra {

ToolResult callTool(const std::string& name, const nlohmann::json& args, ToolHandlers& handlers) {
  const ToolDefinition* tool = findTool(name);
  if (!tool) return ToolResult::failure("unknown tool: " + name);
  const nlohmann::json& effectiveArgs = args.is_null() ? nlohmann::json::object() : args;
  const auto messages = validateToolArgs(tool->inputSchema, effectiveArgs);
  if (!messages.empty()) {
    std::string joined;
    for (const auto& message : messages) {
      if (!joined.empty()) joined += "; ";
      joined += message;
    }
    return ToolResult::failure(std::move(joined));
  }
  try {
    // A handler that throws half-way is undone as a whole.
    nlohmann::ordered_json value;
    // The catalog entry holds a pointer to a member function of ToolHandlers, called here on the
    // given instance.
    handlers.store().runAsUnit([&] { value = (handlers.*(tool->handler))(effectiveArgs); });
    return ToolResult::success(std::move(value));
  } catch (const std::exception& error) {
    return ToolResult::failure(error.what());
  }
}

void answerWhenStored(ProjectStore& store, const std::function<ToolResult()>& call,
                      std::function<void(const ToolResult&)> reply) {
  // Shared with the completion callback, which may run after this function has returned.
  auto result = std::make_shared<ToolResult>(ToolResult::failure("failed"));
  try {
    store.runAsUnit([&] { *result = call(); }, ProjectStore::UnitWrites::WithBuffered,
                    [result, reply](const std::optional<std::string>& failure) {
                      // A call that already failed keeps its own message; only a success is
                      // replaced by the storage error.
                      if (failure && result->ok) {
                        reply(ToolResult::failure("the change could not be saved: " + *failure));
                      } else {
                        reply(*result);
                      }
                    });
  } catch (const std::exception& error) {
    reply(ToolResult::failure(error.what()));
  }
}

std::string toolResultText(const ToolResult& result) {
  // Compact output; invalid UTF-8 is replaced by U+FFFD, where the default handler would throw.
  return result.toJson().dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace veltra
