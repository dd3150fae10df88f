-- Runs after the product migrations. Every table of the realtime publication
-- reports its row changes on the notification channel the stand-in listens
-- to. A notification carries the row's key (and user_id, when the table has
-- one) only; the stand-in reads the row itself as each subscriber, so the
-- select policy decides who receives it.
create schema if not exists stand_in;

create or replace function stand_in.notify_change() returns trigger
  language plpgsql
as $$
declare
  source record;
  keys jsonb := '{}';
  col text;
begin
  if tg_op = 'DELETE' then
    source := old;
  else
    source := new;
  end if;
  foreach col in array tg_argv loop
    keys := keys || jsonb_build_object(col, to_jsonb(source) -> col);
  end loop;
  perform pg_notify('stand_in_changes', jsonb_build_object(
    'schema', tg_table_schema,
    'table', tg_table_name,
    'type', tg_op,
    'keys', keys,
    'commit_timestamp', to_char(now() at time zone 'utc', 'YYYY-MM-DD"T"HH24:MI:SS.US"Z"')
  )::text);
  return null;
end
$$;

do $$
declare
  t record;
  key_columns text;
begin
  for t in
    select p.schemaname, p.tablename, c.oid
    from pg_publication_tables p
    join pg_class c on c.relname = p.tablename
    join pg_namespace n on n.oid = c.relnamespace and n.nspname = p.schemaname
    where p.pubname = 'supabase_realtime'
  loop
    -- The primary key's columns, plus user_id for delete events.
    select string_agg(quote_literal(a.attname), ', ')
      into key_columns
      from pg_attribute a
     where a.attrelid = t.oid and a.attnum > 0 and not a.attisdropped
       and (a.attname = 'user_id' or a.attnum = any (
             select unnest(i.indkey) from pg_index i where i.indrelid = t.oid and i.indisprimary));
    execute format('drop trigger if exists stand_in_notify on %I.%I', t.schemaname, t.tablename);
    execute format('create trigger stand_in_notify after insert or update or delete on %I.%I
      for each row execute function stand_in.notify_change(%s)', t.schemaname, t.tablename, key_columns);
  end loop;
end $$;
