#!/usr/bin/env bash
# Desktop tests under a virtual X display, each with a fresh data directory:
# the smoke test starts `veltra` (desktop mode), takes a screenshot of the
# screen and checks that the window drew the interface (the sidebar strip on
# the left must differ in colour from the editor area beside it, and the screen
# must not be blank); then e2e/desktop-close.mjs types into the window and
# closes it mid-typing, and the typed text must be in the database.
#   scripts/test-desktop.sh [path/to/veltra]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
veltra="${1:-$root/build/src/host/veltra}"
[[ -x "$veltra" ]] || { echo "[desktop] no executable at $veltra" >&2; exit 1; }
for tool in xvfb-run import xdotool sqlite3 node; do
  command -v "$tool" >/dev/null || { echo "[desktop] missing $tool (see scripts/debian-packages.txt)" >&2; exit 1; }
done
# ImageMagick's own convert, whatever else PATH holds.
convert=/usr/bin/convert

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
shot="${VELTRA_DESKTOP_SHOT:-$work/screen.png}"

# Runs inside the virtual display: start, wait for the page, screenshot, stop.
cat >"$work/inside.sh" <<'INSIDE'
#!/usr/bin/env bash
set -uo pipefail
veltra="$1"; work="$2"; shot="$3"
"$veltra" --data-dir "$work/data" >"$work/out.log" 2>"$work/err.log" &
pid=$!
# Wait for the server line, then give the web view time to load and draw.
for _ in $(seq 1 100); do
  grep -q 'Veltra is running at' "$work/out.log" 2>/dev/null && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.2
done
sleep "${VELTRA_DESKTOP_SETTLE:-8}"
import -window root "$shot"
kill -TERM "$pid" 2>/dev/null
wait "$pid"
echo "$?" >"$work/exit-code"
INSIDE
chmod +x "$work/inside.sh"

# The window must show the workspace itself, not the first-start tour over it.
for setting in onboardingBasicDone onboardingAdvancedDone; do
  "$veltra" settings set "$setting" true --data-dir "$work/data" >/dev/null
done

# Software rendering: a virtual display has no GPU.
export WEBKIT_DISABLE_COMPOSITING_MODE=1 WEBKIT_DISABLE_DMABUF_RENDERER=1 LIBGL_ALWAYS_SOFTWARE=1
xvfb-run -a -s "-screen 0 1400x900x24" "$work/inside.sh" "$veltra" "$work" "$shot"

status=0
if [[ "$(cat "$work/exit-code" 2>/dev/null)" != "0" ]]; then
  echo "[desktop] veltra did not stop cleanly (exit $(cat "$work/exit-code" 2>/dev/null || echo '?'))" >&2
  status=1
fi
if grep -q 'no display' "$work/err.log"; then
  echo "[desktop] veltra found no display and did not open its window" >&2
  status=1
fi

# Mean brightness (0..1) and colour of a region WxH+X+Y of the screenshot.
region() { "$convert" "$shot" -crop "$1" +repage -resize 1x1\! -format '%[fx:r] %[fx:g] %[fx:b]' info:; }
spread() { "$convert" "$shot" -crop "$1" +repage -format '%[fx:standard_deviation]' info:; }

# The window opens at 1280x832 at the top left of the 1400x900 screen.
sidebar="$(region 180x500+20+150)"
content="$(region 500x500+600+150)"
whole="$(spread 1280x832+0+0)"
echo "[desktop] sidebar rgb: $sidebar; content rgb: $content; screen spread: $whole"

differs=$(awk -v a="$sidebar" -v b="$content" 'BEGIN {
  split(a, x, " "); split(b, y, " "); d = 0;
  for (i = 1; i <= 3; i++) { e = x[i] - y[i]; d += (e < 0 ? -e : e) }
  print (d > 0.02) ? 1 : 0 }')
drawn=$(awk -v s="$whole" 'BEGIN { print (s > 0.01) ? 1 : 0 }')
if [[ "$drawn" != 1 ]]; then
  echo "[desktop] the screen is blank: nothing was drawn" >&2
  status=1
elif [[ "$differs" != 1 ]]; then
  echo "[desktop] no sidebar: the left strip looks like the content area" >&2
  status=1
fi
if ((status)); then
  echo "[desktop] engine log:" >&2
  cat "$work/out.log" "$work/err.log" >&2 || true
  exit 1
fi
echo "[desktop] window drawn with a sidebar"

xvfb-run -a -s "-screen 0 1400x900x24" node "$root/e2e/desktop-close.mjs" "$veltra" "$work/close-data"
