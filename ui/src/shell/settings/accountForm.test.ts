import { describe, expect, it } from 'vitest';
import type { AccountState } from '../../engine/protocol';
import { accountFormView } from './accountForm';

const signedOut: AccountState = { configured: true, status: 'signed-out', userId: null, email: null, lastError: null, awaitingConfirmation: false };

describe('accountFormView', () => {
  it('submits only with an address that is not all spaces and a password, and not while signing in', () => {
    const cases: [string, AccountState, string, string, boolean][] = [
      ['both filled', signedOut, 'a@example.com', 'secret', true],
      ['address of spaces', signedOut, '   ', 'secret', false],
      ['no password', signedOut, 'a@example.com', '', false],
      ['busy', { ...signedOut, status: 'authenticating' }, 'a@example.com', 'secret', false],
    ];
    for (const [what, account, email, password, canSubmit] of cases) {
      expect(accountFormView(account, 'signIn', email, password).canSubmit, what).toBe(canSubmit);
    }
  });

  it('names the button and the mode link by the mode, and says it is signing in while busy', () => {
    expect(accountFormView(signedOut, 'signIn', '', '')).toMatchObject({ button: 'account.signIn', switchLink: 'account.needAccount' });
    expect(accountFormView(signedOut, 'signUp', '', '')).toMatchObject({ button: 'account.signUp', switchLink: 'account.haveAccount' });
    expect(accountFormView({ ...signedOut, status: 'authenticating' }, 'signUp', '', '').button).toBe('account.signingIn');
  });

  it("shows the last error's text, else the confirmation note", () => {
    expect(accountFormView({ ...signedOut, lastError: 'weakPassword' }, 'signUp', '', '').message).toEqual({ key: 'account.err.weakPassword', error: true });
    expect(accountFormView({ ...signedOut, awaitingConfirmation: true }, 'signUp', '', '').message).toEqual({ key: 'account.checkEmail', error: false });
    expect(accountFormView(signedOut, 'signIn', '', '').message).toBeNull();
  });
});
