#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "bridge/tool_result.h"

namespace veltra {

class AuthStore;
class ProjectStore;
struct AuthState;

// The cloud account as the command line reaches it (`veltra account …`,
// through a running engine or one started for the command).
inline constexpr const char* kAccountStatusCommand = "account.status";
inline constexpr const char* kAccountSignUpCommand = "account.signUp";    // args {email, password}
inline constexpr const char* kAccountSignInCommand = "account.signIn";    // args {email, password}
inline constexpr const char* kAccountSignOutCommand = "account.signOut";

bool isAccountCommand(const std::string& name);

// An address as typed, without the spaces around it (an address of spaces is empty).
std::string trimmedEmail(const std::string& text);

// What the interface and the command line see of the account: never a token.
// {configured, status, userId, email, lastError, awaitingConfirmation}.
nlohmann::json accountStateJson(const AuthState& state);

// Runs one account command on the engine thread once the stored session is
// restored; `reply` gets the account state, or the reason in the
// workspace's language when signing in or up failed. `account` is null when
// this run has no cloud account at all.
void runAccountCommand(AuthStore* account, const ProjectStore& store, const std::string& name,
                       const nlohmann::json& args, std::function<void(const ToolResult&)> reply);

}  // namespace veltra
