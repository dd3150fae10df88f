-- The private bucket for pictures. Objects live at <user id>/<hash>; a user
-- reads, writes and removes only objects in the folder named after their id.
insert into storage.buckets (id, name, public)
values ('images', 'images', false)
on conflict (id) do nothing;

create policy images_own_folder_select on storage.objects for select to authenticated
  using (bucket_id = 'images'
         and (storage.foldername(name))[1] = (select auth.uid())::text
         and (select private.session_is_active()));
create policy images_own_folder_insert on storage.objects for insert to authenticated
  with check (bucket_id = 'images'
              and (storage.foldername(name))[1] = (select auth.uid())::text
              and (select private.session_is_active()));
create policy images_own_folder_update on storage.objects for update to authenticated
  using (bucket_id = 'images'
         and (storage.foldername(name))[1] = (select auth.uid())::text
         and (select private.session_is_active()))
  with check (bucket_id = 'images'
              and (storage.foldername(name))[1] = (select auth.uid())::text);
create policy images_own_folder_delete on storage.objects for delete to authenticated
  using (bucket_id = 'images'
         and (storage.foldername(name))[1] = (select auth.uid())::text
         and (select private.session_is_active()));
