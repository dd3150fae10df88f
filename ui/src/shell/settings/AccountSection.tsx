// The settings' account block: who is signed in with a sign-out button, or the
// sign-in / sign-up form. The engine signs in and out and tells every page of
// the account (the `account` event); the block draws that and asks. A run
// without a backend key has no account, and then no block.
import { useRef, useState, type FormEvent, type KeyboardEvent } from 'react';
import { useAccount, useEngine, useSyncState } from '../../engine/hooks';
import type { AccountState } from '../../engine/protocol';
import { useT } from '../../i18n';
import { reportFailure } from '../../common/reportFailure';
import { accountFormView, type AccountMode } from './accountForm';
import './accountOps';
import './AccountSection.css';

// A failed run is shown by the status line; the request's own refusal says nothing more.
const ignore = () => undefined;

function SyncLine() {
  const { t } = useT();
  const client = useEngine();
  const sync = useSyncState();
  if (!sync) return null;
  const synced = sync.status === 'idle' && sync.lastSyncedTime !== null;
  return (
    <div className="account-sync">
      <span className={`account-sync-status ${sync.status}`} role="status" title={sync.lastError ?? undefined}>
        {t(`account.status.${sync.status}`)}
        {synced && ` · ${t('account.lastSynced', { time: sync.lastSyncedTime ?? '' })}`}
      </span>
      <button type="button" className="btn" disabled={sync.status === 'syncing'} onClick={() => client.request('sync.now', {}).catch(ignore)}>
        {t('account.syncNow')}
      </button>
    </div>
  );
}

function SignedIn({ email }: { email: string }) {
  const { t } = useT();
  const client = useEngine();
  return (
    <>
      <div className="account-signed-in">
        <span className="account-who">{t('account.signedInAs', { email })}</span>
        <button type="button" className="btn" onClick={() => client.request('account.signOut', {}).catch(reportFailure('account.signOut'))}>
          {t('account.signOut')}
        </button>
      </div>
      <SyncLine />
    </>
  );
}

function SignInForm({ account }: { account: AccountState }) {
  const { t } = useT();
  const client = useEngine();
  const [mode, setMode] = useState<AccountMode>('signIn');
  const [email, setEmail] = useState('');
  const [password, setPassword] = useState('');
  const passwordField = useRef<HTMLInputElement>(null);
  const view = accountFormView(account, mode, email, password);

  const clearError = () => {
    if (account.lastError) client.request('account.clearError', {}).catch(reportFailure('account.clearError'));
  };
  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (!view.canSubmit) return;
    const op = mode === 'signIn' ? 'account.signIn' : 'account.signUp';
    client.request(op, { email: email.trim(), password }).catch(reportFailure(op));
  };
  // Enter in the e-mail field goes on to the password; the password field submits.
  const toPassword = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key !== 'Enter') return;
    event.preventDefault();
    passwordField.current?.focus();
  };

  return (
    <form className="account-form" onSubmit={submit} noValidate>
      <p className="settings-hint">{t('account.subtitle')}</p>
      <input
        type="email"
        className="text-input"
        aria-label={t('account.email')}
        placeholder={t('account.email')}
        autoComplete="email"
        value={email}
        onKeyDown={toPassword}
        onChange={(event) => {
          setEmail(event.target.value);
          clearError();
        }}
      />
      <input
        ref={passwordField}
        type="password"
        className="text-input"
        aria-label={t('account.password')}
        placeholder={t('account.password')}
        autoComplete={mode === 'signIn' ? 'current-password' : 'new-password'}
        value={password}
        onChange={(event) => {
          setPassword(event.target.value);
          clearError();
        }}
      />
      {view.message && (
        <p className={view.message.error ? 'account-message account-error' : 'account-message'} role={view.message.error ? 'alert' : 'status'}>
          {t(view.message.key)}
        </p>
      )}
      <button type="submit" className="btn btn-primary" disabled={!view.canSubmit} aria-busy={account.status === 'authenticating'}>
        {t(view.button)}
      </button>
      <button
        type="button"
        className="account-mode-link"
        onClick={() => {
          setMode(mode === 'signIn' ? 'signUp' : 'signIn');
          clearError();
        }}
      >
        {t(view.switchLink)}
      </button>
    </form>
  );
}

export function AccountSection() {
  const { t } = useT();
  const account = useAccount();
  if (!account?.configured) return null;
  return (
    <section className="settings-section account-section" aria-label={t('account.title')}>
      <h3>{t('account.title')}</h3>
      {account.userId !== null ? <SignedIn email={account.email ?? ''} /> : <SignInForm account={account} />}
    </section>
  );
}
