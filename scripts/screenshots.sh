#!/usr/bin/env bash
# The pictures of the user guide (make screenshots): starts Xvfb on a free display and openbox on it,
# runs tallyfox-screenshots there as a real X11 window over the sample forms, and writes its PNGs
# into docs/images/. Xvfb and openbox are ended by their process ids when the script ends.
#
#   scripts/screenshots.sh [TOOL [OUT_DIR]]
#
# TOOL defaults to build/tallyfox-screenshots, OUT_DIR to docs/images; the working folder the
# tool fills is "screenshots wörk" beside TOOL (a blank and a non-ASCII letter on purpose), emptied on
# every run.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
tool="${1:-$repo/build/tallyfox-screenshots}"
out="${2:-$repo/docs/images}"
work="$(cd "$(dirname "$tool")" && pwd)/screenshots wörk"

if [ ! -x "$tool" ]; then
  echo "screenshots: no tallyfox-screenshots at '$tool' (run 'make build' first)" >&2
  exit 2
fi
for program in Xvfb openbox; do
  if ! command -v "$program" >/dev/null; then
    echo "screenshots: $program is not installed (run scripts/install-deps.sh)" >&2
    exit 2
  fi
done

state="$(mktemp -d)"
xvfb_pid=""
wm_pid=""
finish() {
  if [ -n "$wm_pid" ]; then kill "$wm_pid" 2>/dev/null || true; wait "$wm_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$state"
}
trap finish EXIT

# Xvfb picks a free display itself and writes its number to the file on descriptor 3.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$state/display" 2>"$state/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$state/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { cat "$state/xvfb.log" >&2; echo "screenshots: Xvfb did not start" >&2; exit 1; }
  sleep 0.1
done
[ -s "$state/display" ] || { echo "screenshots: Xvfb gave no display" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$state/display")"

# openbox, with a configuration of its own so the user's is neither read nor changed.
export XDG_CONFIG_HOME="$state/config" XDG_CACHE_HOME="$state/cache"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
openbox --sm-disable >"$state/openbox.log" 2>&1 &
wm_pid=$!
for _ in $(seq 50); do
  if command -v xprop >/dev/null && xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; then break; fi
  command -v xprop >/dev/null || { sleep 1; break; }
  sleep 0.1
done

mkdir -p "$out"
rm -f "$out"/*.png
mkdir -m 700 "$state/runtime"
echo "== Screenshots on display $DISPLAY into $out"
XDG_RUNTIME_DIR="$state/runtime" QT_QPA_PLATFORM=xcb TALLYFOX_SCREENSHOT_DIR="$out" "$tool" "$repo/samples" "$work"
du -sh "$out"
