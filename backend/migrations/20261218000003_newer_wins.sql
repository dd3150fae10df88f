-- A device that comes back online may push a version of a row that is older
-- than one another device pushed meanwhile. The stored row then stays: an
-- update (the upsert's conflict branch included) applies only when it carries
-- a strictly newer updated_at. An equal time is a repeat of what is stored.
-- Rows skipped this way are left out of the answer; the device pulls the
-- newer row on its next run.
create function private.keep_newer_row() returns trigger
  language plpgsql
  set search_path = ''
as $$
begin
  if new.updated_at <= old.updated_at then
    return null;
  end if;
  return new;
end
$$;

do $$
declare
  t text;
begin
  foreach t in array array['projects', 'tasks', 'folders', 'images', 'kv_settings'] loop
    execute format('create trigger keep_newer_row before update on public.%I
      for each row execute function private.keep_newer_row()', t);
  end loop;
end $$;
