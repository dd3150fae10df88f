-- Projects, tasks and folders are keyed per user. Some ids are the same on
-- every device of every user (the sample projects a new workspace starts
-- with, their tasks, and each day's daily note, "daily-YYYY-MM-DD"): with
-- the id alone as the key, the first user to push such a row would own that
-- id, and every other user's push of theirs would be refused by the row
-- policies. Upserts resolve conflicts on (user_id, id).
alter table public.projects drop constraint projects_pkey, add primary key (user_id, id);
alter table public.tasks drop constraint tasks_pkey, add primary key (user_id, id);
alter table public.folders drop constraint folders_pkey, add primary key (user_id, id);
