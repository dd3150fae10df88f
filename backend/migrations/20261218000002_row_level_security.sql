-- Each signed-in user sees and changes only their own rows; the anonymous key
-- reaches nothing. The program's selects carry no user filter, so these
-- policies are what keeps one account's rows from another.

-- A signed-out session's access token stays a valid signature until it
-- expires; requiring its session to still exist makes sign-out take effect at
-- once. Tokens without a session (none that the program uses) are refused.
create function private.session_is_active() returns boolean
  language sql stable security definer
  set search_path = ''
as $$
  select exists (
    select 1 from auth.sessions s
    where s.id = nullif(auth.jwt() ->> 'session_id', '')::uuid
      and s.user_id = auth.uid()
  )
$$;
revoke all on function private.session_is_active() from public;
grant usage on schema private to anon, authenticated;
grant execute on function private.session_is_active() to anon, authenticated;

-- Runs before every REST request: a token whose session was signed out gets a
-- clear 401 instead of an empty answer. Anonymous requests pass (they reach no
-- rows anyway).
create function private.check_request() returns void
  language plpgsql stable
  set search_path = ''
as $$
begin
  if auth.jwt() ? 'session_id' and not private.session_is_active() then
    raise sqlstate 'PGRST' using
      message = json_build_object('code', 'session_not_found', 'message', 'The session has ended; sign in again',
                                  'details', null, 'hint', null)::text,
      detail = json_build_object('status', 401, 'headers', json_build_object())::text;
  end if;
end
$$;
revoke all on function private.check_request() from public;
grant execute on function private.check_request() to anon, authenticated;
alter role authenticator set pgrst.db_pre_request = 'private.check_request';
notify pgrst, 'reload config';

do $$
declare
  t text;
begin
  foreach t in array array['projects', 'tasks', 'folders', 'images', 'kv_settings', 'push_subscriptions'] loop
    execute format('alter table public.%I enable row level security', t);
    execute format('alter table public.%I force row level security', t);
    execute format('revoke all on public.%I from anon, public', t);
    execute format('grant select, insert, update, delete on public.%I to authenticated', t);
    execute format($p$create policy own_rows_select on public.%I for select to authenticated
      using (user_id = (select auth.uid()) and (select private.session_is_active()))$p$, t);
    execute format($p$create policy own_rows_insert on public.%I for insert to authenticated
      with check (user_id = (select auth.uid()) and (select private.session_is_active()))$p$, t);
    execute format($p$create policy own_rows_update on public.%I for update to authenticated
      using (user_id = (select auth.uid()) and (select private.session_is_active()))
      with check (user_id = (select auth.uid()))$p$, t);
    execute format($p$create policy own_rows_delete on public.%I for delete to authenticated
      using (user_id = (select auth.uid()) and (select private.session_is_active()))$p$, t);
  end loop;
end $$;
