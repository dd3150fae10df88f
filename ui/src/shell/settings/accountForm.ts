// What the signed-out account form shows for the account state and the typed
// fields: the main button's text and whether it can submit, the mode link and
// the message under the fields. The engine decides the state; this only draws it.
import type { AccountState } from '../../engine/protocol';

export type AccountMode = 'signIn' | 'signUp';

export interface AccountFormView {
  /** Text key of the main button. */
  button: string;
  /** The main button (and Enter in the password field) submits. */
  canSubmit: boolean;
  /** Text key of the link that switches the mode. */
  switchLink: string;
  /** Text key of the message under the fields, and whether it is an error. */
  message: { key: string; error: boolean } | null;
}

export function accountFormView(account: AccountState, mode: AccountMode, email: string, password: string): AccountFormView {
  const busy = account.status === 'authenticating';
  const message = account.lastError
    ? { key: `account.err.${account.lastError}`, error: true }
    : account.awaitingConfirmation
      ? { key: 'account.checkEmail', error: false }
      : null;
  return {
    button: busy ? 'account.signingIn' : mode === 'signIn' ? 'account.signIn' : 'account.signUp',
    canSubmit: !busy && email.trim() !== '' && password !== '',
    switchLink: mode === 'signIn' ? 'account.needAccount' : 'account.haveAccount',
    message,
  };
}
