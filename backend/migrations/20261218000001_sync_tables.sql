-- The tables the desktop program mirrors its workspace into. Every row belongs
-- to one user (user_id); times are milliseconds since the Unix epoch, and
-- updated_at is the change time that orders all syncing. deleted_at marks a
-- tombstone: deletes travel as updates so other devices learn of them.

create schema if not exists private;
revoke all on schema private from public;

create table public.projects (
  id            text primary key,
  user_id       uuid not null default auth.uid() references auth.users (id) on delete cascade,
  name          text not null,
  content       jsonb,
  canvas        jsonb,
  kind          text check (kind in ('text', 'canvas')),
  folder_id     text,
  text_color    text,
  fill_color    text,
  status_colors jsonb,
  date_key      text,
  created_at    bigint not null,
  updated_at    bigint not null,
  deleted_at    bigint
);

create table public.tasks (
  id           text primary key,
  user_id      uuid not null default auth.uid() references auth.users (id) on delete cascade,
  project_id   text not null,
  text         text not null,
  mark_id      text,
  status       text not null check (status in ('not_started', 'in_progress', 'done')),
  priority     text not null check (priority in ('low', 'medium', 'high')),
  due_date     bigint,
  due_has_time boolean,
  created_at   bigint not null,
  completed_at bigint,
  updated_at   bigint not null,
  deleted_at   bigint
);

create table public.folders (
  id         text primary key,
  user_id    uuid not null default auth.uid() references auth.users (id) on delete cascade,
  name       text not null,
  is_open    boolean,
  parent_id  text,
  created_at bigint not null,
  updated_at bigint not null,
  deleted_at bigint
);

-- One row per picture and user; the bytes live in the storage bucket "images"
-- under <user id>/<hash>, except pictures that are not base64 data URLs,
-- whose text stays in data.
create table public.images (
  user_id      uuid not null default auth.uid() references auth.users (id) on delete cascade,
  hash         text not null,
  data         text,
  content_type text,
  size         bigint,
  created_at   bigint not null,
  updated_at   bigint not null,
  deleted_at   bigint,
  primary key (user_id, hash)
);

create table public.kv_settings (
  user_id    uuid not null default auth.uid() references auth.users (id) on delete cascade,
  key        text not null,
  value      jsonb,
  created_at bigint not null default 0,
  updated_at bigint not null,
  deleted_at bigint,
  primary key (user_id, key)
);

-- Web-push subscriptions of the browser build. The program sends no user id:
-- the column defaults to the signed-in user.
create table public.push_subscriptions (
  endpoint   text primary key,
  user_id    uuid not null default auth.uid() references auth.users (id) on delete cascade,
  p256dh     text not null,
  auth       text not null,
  created_at bigint not null,
  updated_at bigint not null
);

-- Pulls ask for the rows changed since a time, oldest first.
create index projects_user_updated on public.projects (user_id, updated_at);
create index tasks_user_updated on public.tasks (user_id, updated_at);
create index folders_user_updated on public.folders (user_id, updated_at);
create index images_user_updated on public.images (user_id, updated_at);
create index kv_settings_user_updated on public.kv_settings (user_id, updated_at);
create index push_subscriptions_user on public.push_subscriptions (user_id);
