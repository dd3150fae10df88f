// Applies, once each and in order, the service bootstrap and the product
// migrations; then (every start) the realtime notification triggers, which
// follow whatever the migrations put into the publication.
import { readdir, readFile } from 'node:fs/promises';
import { join } from 'node:path';

export async function migrate(admin, backendDir) {
  const bootstrapDir = join(backendDir, 'stand-in', 'bootstrap');
  const migrationsDir = join(backendDir, 'migrations');
  const productFiles = (await readdir(migrationsDir)).filter((f) => f.endsWith('.sql')).sort();
  const ordered = [
    { name: 'bootstrap/00_service_schemas.sql', path: join(bootstrapDir, '00_service_schemas.sql') },
    ...productFiles.map((f) => ({ name: `migrations/${f}`, path: join(migrationsDir, f) })),
  ];
  await admin.query(`create schema if not exists stand_in;
    create table if not exists stand_in.applied_migrations (name text primary key, applied_at timestamptz not null default now())`);
  const { rows } = await admin.query('select name from stand_in.applied_migrations');
  const applied = new Set(rows.map((r) => r.name));
  for (const { name, path } of ordered) {
    if (applied.has(name)) continue;
    const client = await admin.connect();
    try {
      await client.query('begin');
      await client.query(await readFile(path, 'utf8'));
      await client.query('insert into stand_in.applied_migrations (name) values ($1)', [name]);
      await client.query('commit');
    } catch (error) {
      await client.query('rollback').catch(() => {});
      throw new Error(`${name}: ${error.message}`);
    } finally {
      client.release();
    }
  }
  await admin.query(await readFile(join(bootstrapDir, '90_realtime_notify.sql'), 'utf8'));
}
