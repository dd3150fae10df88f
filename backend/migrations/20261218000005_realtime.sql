-- Row changes of the five sync tables reach the devices through the realtime
-- service, which delivers a change only to subscribers whose select policy
-- admits the row.
alter publication supabase_realtime
  add table public.projects, public.tasks, public.folders, public.images, public.kv_settings;
