#!/bin/sh
# Requests per second and latency of assistant tool calls through the bridge
# of a real `veltra serve` holding a generated workspace, measured with wrk.
#   bench/bridge_wrk/run.sh VELTRA_BIN DATABASE [SECONDS]
# DATABASE is a generated workspace (e.g. $VELTRA_BENCH_DIR/
# workspace-10000p-100000t-5000b-s1.sqlite, written by the benchmarks); it is
# copied, never changed. Needs wrk (Debian package wrk), curl and node.
set -eu
bin=$1
database=$2
seconds=${3:-15}
here=$(cd "$(dirname "$0")" && pwd)

work=$(mktemp -d /tmp/veltra-bridge-wrk-XXXXXX)
cp "$database" "$work/veltra.db"
"$bin" serve --port 0 --data-dir "$work" >"$work/serve.log" 2>&1 &
serve=$!
trap 'kill $serve 2>/dev/null; wait $serve 2>/dev/null; rm -rf "$work"' EXIT
until grep -q 'Veltra is running at' "$work/serve.log"; do sleep 0.2; done

port=$(node -e 'const s=require("net").createServer().listen(0,"127.0.0.1",()=>{console.log(s.address().port);s.close()})')
token=$(node -e 'console.log(require("crypto").randomBytes(24).toString("base64url"))')
"$bin" settings set mcp "{\"enabled\":true,\"port\":$port,\"token\":\"$token\"}" --data-dir "$work" >/dev/null
url="http://127.0.0.1:$port/mcp/tool"
until curl -sf -o /dev/null -H "Authorization: Bearer $token" "http://127.0.0.1:$port/mcp/tools"; do sleep 0.2; done

# Project ids for create_task: every tenth live project.
curl -s -H "Authorization: Bearer $token" -d '{"name":"list_projects"}' "$url" |
  node -e 'let s="";process.stdin.on("data",d=>s+=d).on("end",()=>{const r=JSON.parse(s).result;
    console.log(r.filter((p,i)=>i%10===0).map(p=>p.id).join("\n"))})' >"$work/projects.txt"
echo "workspace: $(wc -l <"$work/projects.txt") of its projects take the created tasks"

measure() {  # label connections tool [args-json] [project-file]
  echo "== $1, $2 connection(s), ${seconds}s"
  env TOKEN="$token" TOOL="$3" ARGS="${4:-}" ${5:+PROJECTS="$5"} \
    wrk -t1 -c"$2" -d"${seconds}s" --latency -s "$here/tool.lua" "$url" |
    grep -E 'Latency|50%|90%|99%|Requests/sec|requests in|Non-2xx'
}
measure list_projects 1 list_projects
measure 'search "roadmap"' 1 search '{"query":"roadmap"}'
measure 'search "quarterly vendor audit"' 1 search '{"query":"quarterly vendor audit"}'
measure create_task 1 create_task '{}' "$work/projects.txt"
measure list_projects 4 list_projects
