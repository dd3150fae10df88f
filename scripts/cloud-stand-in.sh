#!/usr/bin/env bash
# Starts or stops the local stand-in for the hosted backend: a PostgreSQL 15
# cluster (Debian's packages) with the backend's migrations applied, and the
# stand-in server (backend/stand-in) on a free loopback port.
#
#   scripts/cloud-stand-in.sh start DIR   prints VELTRA_CLOUD_URL=… and VELTRA_CLOUD_KEY=…
#   scripts/cloud-stand-in.sh stop DIR    stops the server and the cluster
#
# Everything lives under DIR: the cluster (pg/), its socket (pg-run/, no TCP
# port), the token secret, the logs (pg.log, stand-in.log). Starting an
# existing DIR keeps its accounts and rows, and its URL when the port is free.
# As root, PostgreSQL runs as the "postgres" user.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
stand_in="$root/backend/stand-in"
pg_bin=/usr/lib/postgresql/15/bin

usage() { echo "usage: $0 start|stop DIR" >&2; exit 2; }
(($# == 2)) || usage
command="$1"
[[ "$command" == stop && ! -d "$2" ]] && exit 0
mkdir -p "$2"
dir="$(cd "$2" && pwd)"
[[ "$dir" != *[[:space:]]* ]] || { echo "cloud-stand-in: DIR must not contain spaces" >&2; exit 2; }

as_pg=()
if [[ $(id -u) -eq 0 ]]; then as_pg=(runuser -u postgres --); fi

pg_running() { [[ -f "$dir/pg/postmaster.pid" ]] && "${as_pg[@]}" "$pg_bin/pg_ctl" -D "$dir/pg" status >/dev/null 2>&1; }
server_pid() { [[ -f "$dir/stand-in.pid" ]] && kill -0 "$(cat "$dir/stand-in.pid")" 2>/dev/null && cat "$dir/stand-in.pid"; }

stop() {
  local pid
  if pid=$(server_pid); then
    kill -TERM "$pid"
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$pid" 2>/dev/null && kill -KILL "$pid"
  fi
  rm -f "$dir/stand-in.pid" "$dir/stand-in.env"
  if pg_running; then
    "${as_pg[@]}" "$pg_bin/pg_ctl" -D "$dir/pg" -m fast -w stop >/dev/null
  fi
}

start() {
  [[ -x "$pg_bin/pg_ctl" ]] || { echo "cloud-stand-in: PostgreSQL 15 is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
  if server_pid >/dev/null && [[ -f "$dir/stand-in.env" ]]; then cat "$dir/stand-in.env"; return; fi
  if [[ ! -d "$stand_in/node_modules" || "$stand_in/package-lock.json" -nt "$stand_in/node_modules/.package-lock.json" ]]; then
    (cd "$stand_in" && npm ci --no-audit --no-fund >/dev/null 2>&1) || { echo "cloud-stand-in: npm ci failed in $stand_in" >&2; exit 1; }
  fi
  if ((${#as_pg[@]})); then
    # The postgres user must reach DIR; a private DIR gets the search bit only.
    runuser -u postgres -- test -x "$dir" || chmod o+x "$dir"
    runuser -u postgres -- test -x "$dir" || { echo "cloud-stand-in: user postgres cannot reach $dir (each folder above it needs the search bit)" >&2; exit 1; }
  fi
  mkdir -p "$dir/pg" "$dir/pg-run"
  chmod 700 "$dir/pg" "$dir/pg-run"
  ((${#as_pg[@]})) && chown postgres: "$dir/pg" "$dir/pg-run"
  if [[ ! -f "$dir/pg/PG_VERSION" ]]; then
    "${as_pg[@]}" "$pg_bin/initdb" -D "$dir/pg" -U postgres --auth=trust --encoding=UTF8 --no-locale --no-sync >"$dir/initdb.log" 2>&1 ||
      { cat "$dir/initdb.log" >&2; exit 1; }
  fi
  if ! pg_running; then
    touch "$dir/pg.log" && ((${#as_pg[@]})) && chown postgres: "$dir/pg.log"
    # No TCP port: the socket in DIR only. A stand-in's data needs no crash safety.
    "${as_pg[@]}" "$pg_bin/pg_ctl" -D "$dir/pg" -l "$dir/pg.log" -w -t 30 \
      -o "-c listen_addresses= -c unix_socket_directories=$dir/pg-run -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=60" \
      start >/dev/null || { tail -n 20 "$dir/pg.log" >&2; exit 1; }
  fi
  rm -f "$dir/stand-in.env"
  setsid node "$stand_in/src/main.mjs" --dir "$dir" --socket "$dir/pg-run" </dev/null >>"$dir/stand-in.log" 2>&1 &
  echo $! >"$dir/stand-in.pid"
  for _ in $(seq 300); do
    if [[ -f "$dir/stand-in.env" ]]; then cat "$dir/stand-in.env"; return; fi
    if ! server_pid >/dev/null; then break; fi
    sleep 0.1
  done
  echo "cloud-stand-in: the server did not start; its log:" >&2
  tail -n 30 "$dir/stand-in.log" >&2
  stop
  exit 1
}

case "$command" in
  start) start ;;
  stop) stop ;;
  *) usage ;;
esac
