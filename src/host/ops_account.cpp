// The settings dialog's account block over the channel. Answers carry the
// account state (accountStateJson): never a token, and a password never
// appears in a reply, an error or a log line.
#include "cloud/auth_store.h"
#include "host/account_commands.h"
#include "host/channel_ops.h"

namespace veltra {

void registerAccountOps(OpTable& table, const OpContext& context) {
  AuthStore* account = context.account;
  if (!account) return;

  table.add("account.status", [account](const OpArgs&) { return accountStateJson(account->state()); });
  // Sign-in and sign-up answer when the service has; a refusal is the
  // state's `lastError`, which the block shows.
  for (const bool signUp : {false, true}) {
    table.addAsync(signUp ? "account.signUp" : "account.signIn", [account, signUp](const OpArgs& args, OpReply reply) {
      const std::string email = trimmedEmail(args.string("email"));
      const std::string password = args.string("password");
      if (email.empty() || password.empty()) throw OpArgError("email and password must not be empty");
      auto answer = [account, reply] { reply(OpOutcome::success(accountStateJson(account->state()))); };
      if (signUp) return account->signUp(email, password, std::move(answer));
      account->signIn(email, password, std::move(answer));
    });
  }
  // Signed out at once; the service hears of it in the background.
  table.add("account.signOut", [account](const OpArgs&) {
    account->signOut();
    return accountStateJson(account->state());
  });
  table.add("account.clearError", [account](const OpArgs&) {
    account->clearError();
    return accountStateJson(account->state());
  });
}

}  // namespace veltra
