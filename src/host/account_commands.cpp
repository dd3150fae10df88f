/*
 * Runs the account commands against the auth store and answers each through a `reply` callback.
 * `runAccountCommand` first deals with a run that has no configured account, then waits for
 * `initAuth` before it dispatches by name. Signing in and up go through `authenticate`, which
 * reads the outcome from the store's state once the store calls back. Successful replies all carry
 * the object built by `accountStateJson`.
 */
#include "host/account_commands.h"

#include "cloud/auth_store.h"
#include "core/project_store.h"
#include "host/view_rows.h"
#include "i18n/localization.h"

namespace veltra {

namespace {

// A missing argument and one of the wrong type both come back empty, which `authenticate` refuses.
std::string textArgument(const nlohmann::json& args, const char* name) {
  const auto it = args.find(name);
  return it != args.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// If the dictionaries cannot be loaded, the key itself is the message, so a failure still has some
// text.
std::string message(const ProjectStore& store, std::string_view key) {
  const auto dictionaries = loadEmbeddedDictionaries();
  return dictionaries ? dictionaries->t(store.state().settings.language, key) : std::string(key);
}

void authenticate(AuthStore& account, const ProjectStore& store, bool signUp, const nlohmann::json& args,
                  std::function<void(const ToolResult&)> reply) {
  const std::string email = trimmedEmail(textArgument(args, "email"));
  const std::string password = textArgument(args, "password");
  if (email.empty() || password.empty()) return reply(ToolResult::failure("an e-mail address and a password are needed"));
  // The store passes no result to this callback; the outcome is read from its state. `account` and
  // `store` are held by reference and must outlive the request.
  auto finished = [&account, &store, reply] {
    const AuthState& state = account.state();
    if (state.lastError) return reply(ToolResult::failure(message(store, authErrorTextKey(*state.lastError))));
    reply(ToolResult::success(accountStateJson(state)));
  };
  if (signUp) return account.signUp(email, password, std::move(finished));
  account.signIn(email, password, std::move(finished));
}

}  // namespace

std::string trimmedEmail(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

bool isAccountCommand(const std::string& name) {
  return name == kAccountStatusCommand || name == kAccountSignUpCommand || name == kAccountSignInCommand ||
         name == kAccountSignOutCommand;
}

// Absent values are written as null rather than left out, so a reader finds the same six keys in
// every state.
nlohmann::json accountStateJson(const AuthState& state) {
  const auto orNull = [](const std::optional<std::string>& value) {
    return value ? nlohmann::json(*value) : nlohmann::json();
  };
  return {{"configured", state.configured},
          {"status", authStatusName(state.status)},
          {"userId", orNull(state.userId)},
          {"email", orNull(state.email)},
          {"lastError", state.lastError ? nlohmann::json(authErrorName(*state.lastError)) : nlohmann::json()},
          {"awaitingConfirmation", state.awaitingConfirmation}};
}

void runAccountCommand(AuthStore* account, const ProjectStore& store, const std::string& name,
                       const nlohmann::json& args, std::function<void(const ToolResult&)> reply) {
  // Status still succeeds here, with a default state; the other commands fail with the
  // not-configured message.
  if (!account || !account->state().configured) {
    if (name == kAccountStatusCommand) return reply(ToolResult::success(accountStateJson(AuthState{})));
    return reply(ToolResult::failure(message(store, authErrorTextKey(AuthErrorKey::NotConfigured))));
  }
  // `name` and `args` are copied because the callback may run after the caller's references are
  // gone.
  account->initAuth([account, &store, name, args, reply = std::move(reply)] {
    if (name == kAccountSignUpCommand || name == kAccountSignInCommand) {
      return authenticate(*account, store, name == kAccountSignUpCommand, args, reply);
    }
    if (name == kAccountSignOutCommand) {
      return account->signOut([account, reply] { reply(ToolResult::success(accountStateJson(account->state()))); });
    }
    reply(ToolResult::success(accountStateJson(account->state())));
  });
}

}  // namespace veltra
