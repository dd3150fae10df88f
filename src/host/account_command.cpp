// `veltra account sign-up EMAIL`, `veltra account sign-in EMAIL` (the
// password from VELTRA_PASSWORD, else standard input), `veltra account
// sign-out` and `veltra account status`.
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include <CLI/CLI.hpp>

#include "host/account_commands.h"
#include "host/bridge_commands.h"
#include "host/host_commands.h"
#include "host/workspace_command.h"

namespace veltra {

namespace {

// One instance is shared by all four subcommands, and the parser fills it. `email` stays empty for
// `sign-out` and `status`, and `dataDir` is unset unless `--data-dir` was given.
struct AccountOptions {
  std::string email;
  std::optional<std::string> dataDir;
};

// Turns the terminal's echo off while the password is typed.
class HiddenInput {
 public:
  HiddenInput() {
    // With a pipe or a file as input there is no echo to turn off; `active_` stays false and the
    // destructor then leaves the terminal alone.
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved_) != 0) return;
    termios quiet = saved_;
    // Only the echo bit is cleared, so line editing such as backspace works as before.
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    active_ = tcsetattr(STDIN_FILENO, TCSANOW, &quiet) == 0;
  }
  ~HiddenInput() {
    if (!active_) return;
    tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
    // The Enter that ended the password was not echoed, so the cursor is still on the prompt's
    // line.
    std::cerr << "\n";
  }
  // A copy would restore the terminal and print the line break a second time.
  HiddenInput(const HiddenInput&) = delete;
  HiddenInput& operator=(const HiddenInput&) = delete;

 private:
  termios saved_{};
  bool active_ = false;
};

// The password: VELTRA_PASSWORD, else the first line of standard input.
std::string readPassword() {
  // A variable that is set but empty counts as not set, and reading goes on with standard input.
  if (const char* given = std::getenv("VELTRA_PASSWORD"); given && *given) return given;
  // The prompt goes to standard error so that standard output carries just the command's result.
  if (isatty(STDIN_FILENO)) std::cerr << "Password: " << std::flush;
  // Must be built before the read and live until the function returns: its destructor is what
  // turns the echo back on.
  const HiddenInput hidden;
  std::string line;
  std::getline(std::cin, line);
  // Input with CRLF line ends leaves the carriage return behind: "abc\r" becomes "abc". At end of
  // input `line` is empty, which `authenticate` reports as no password.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

// Gives an empty string for a missing field and for one that is not a string, such as the null
// that `accountStateJson` writes for an absent e-mail; a plain `get` would throw on that null.
std::string text(const nlohmann::json& state, const char* name) {
  const auto it = state.find(name);
  return it != state.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Serves sign-up and sign-in, which differ only in `command`. Empty input ends with exit code 2
// before any request is made, and the address is checked first so that nobody types a password in
// vain.
int authenticate(const AccountOptions& options, const char* command) {
  const std::string email = trimmedEmail(options.email);
  if (email.empty()) {
    std::cerr << "veltra account: the e-mail address is empty\n";
    return 2;
  }
  const std::string password = readPassword();
  if (password.empty()) {
    std::cerr << "veltra account: no password (set VELTRA_PASSWORD or write it to standard input)\n";
    return 2;
  }
  const auto outcome = runWorkspaceCommand(options.dataDir, command, {{"email", email}, {"password", password}});
  // Has to come before the `std::get` below, which throws if `outcome` holds something other than
  // a `ToolResult`.
  if (const int code = commandFailureCode("veltra account", outcome)) return code;
  const nlohmann::json& state = std::get<ToolResult>(outcome).result;
  // A sign-up can succeed without signing in, when the address must be confirmed first; both cases
  // exit with 0.
  if (state.value("awaitingConfirmation", false)) {
    std::cout << "Account created: confirm the address from the e-mail sent to " << email << ", then sign in.\n";
  } else {
    std::cout << "Signed in as " << text(state, "email") << "\n";
  }
  return 0;
}

int signOut(const AccountOptions& options) {
  const auto outcome = runWorkspaceCommand(options.dataDir, kAccountSignOutCommand, nlohmann::json::object());
  if (const int code = commandFailureCode("veltra account", outcome)) return code;
  std::cout << "Signed out\n";
  return 0;
}

int status(const AccountOptions& options) {
  const auto outcome = runWorkspaceCommand(options.dataDir, kAccountStatusCommand, nlohmann::json::object());
  if (const int code = commandFailureCode("veltra account", outcome)) return code;
  const nlohmann::json& state = std::get<ToolResult>(outcome).result;
  // Being unconfigured or signed out is a valid answer to `status`, so both return 0.
  if (!state.value("configured", false)) {
    std::cout << "Cloud sync is not configured in this build (VELTRA_CLOUD_URL / VELTRA_CLOUD_KEY).\n";
    return 0;
  }
  if (text(state, "status") != "signed-in") {
    std::cout << "Signed out\n";
    return 0;
  }
  std::cout << "Signed in as " << text(state, "email") << " (user " << text(state, "userId") << ")\n";
  // A second request, made only when signed in. If it fails, the sync line is left out and the
  // exit code stays 0, since the account question has been answered.
  const auto sync = runWorkspaceCommand(options.dataDir, kSyncStatusCommand, nlohmann::json::object());
  if (const auto* result = std::get_if<ToolResult>(&sync); result && result->ok) {
    const auto& mirror = result->result;
    std::cout << "Sync: " << text(mirror, "status");
    // The null default makes a missing field and a null one look alike. The number check also
    // guards the `[]` below, which on a const object requires the key to exist.
    if (mirror.value("lastSyncedAt", nlohmann::ordered_json()).is_number()) {
      std::cout << ", last synced at " << mirror["lastSyncedAt"].get<std::int64_t>() << " (ms since 1970)";
    }
    if (!text(mirror, "lastError").empty()) std::cout << " — " << text(mirror, "lastError");
    std::cout << "\n";
  }
  return 0;
}

}  // namespace

// The callbacks run nothing themselves: each stores a closure in `action` for the caller to run
// later. `action` is captured by reference and must outlive parsing, while `options` is shared by
// the callbacks and the stored closure, so it survives the return from this function.
void registerAccountCommand(CLI::App& app, CommandAction& action) {
  auto* account = app.add_subcommand("account", "The cloud account: sign up, sign in, sign out, status");
  // Exactly one subcommand must be given, so the two `email` options below can share one field.
  account->require_subcommand(1);
  auto options = std::make_shared<AccountOptions>();
  const auto withDataDir = [options](CLI::App* command) {
    command->add_option("--data-dir", options->dataDir, "Data directory");
  };
  auto* signUp = account->add_subcommand(
      "sign-up", "Create an account and sign in (password from VELTRA_PASSWORD or standard input)");
  signUp->add_option("email", options->email, "E-mail address")->required();
  withDataDir(signUp);
  signUp->callback([&action, options] {
    action = [options] { return authenticate(*options, kAccountSignUpCommand); };
  });
  auto* signIn =
      account->add_subcommand("sign-in", "Sign in (password from VELTRA_PASSWORD or standard input)");
  signIn->add_option("email", options->email, "E-mail address")->required();
  withDataDir(signIn);
  signIn->callback([&action, options] {
    action = [options] { return authenticate(*options, kAccountSignInCommand); };
  });
  auto* out = account->add_subcommand("sign-out", "Sign out of the account on this device");
  withDataDir(out);
  out->callback([&action, options] { action = [options] { return signOut(*options); }; });
  auto* shown = account->add_subcommand("status", "Who is signed in");
  withDataDir(shown);
  shown->callback([&action, options] { action = [options] { return status(*options); }; });
}

}  // namespace veltra
