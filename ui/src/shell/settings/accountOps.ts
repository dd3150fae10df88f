// Channel ops of the settings' account block (see docs/channel.md). Each
// answers the account state (AccountState of ui/src/engine/protocol.ts, in
// whose scope this block is read); the `account` event has already told every page.
// `sync.now` answers the mirror's state, which the event also carries.
export {};

declare module '../../engine/protocol' {
  interface OpTable {
    /** Answers once the service has; a refusal is the state's `lastError`. */
    'account.signIn': { args: { email: string; password: string }; result: AccountState };
    'account.signUp': { args: { email: string; password: string }; result: AccountState };
    /** Signed out at once; the service hears of it in the background. */
    'account.signOut': { args: Record<string, never>; result: AccountState };
    'account.clearError': { args: Record<string, never>; result: AccountState };
    /** Push, then pull; answers once a run that started after the call has ended. */
    'sync.now': { args: Record<string, never>; result: Omit<SyncState, 'lastSyncedTime'> };
  }
}
