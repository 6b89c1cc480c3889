#!/usr/bin/env bash
# Runs the game under a virtual X server, finds its window, takes a screenshot,
# closes the window and checks the exit code.
#   run_game.sh <game> <close_window helper> <output dir> <expected WxH> [game arguments...]
# Exit 77 (skipped) when the X tools are missing.
set -u
game=$1 closer=$2 out=$3 size=$4
shift 4
for tool in xvfb-run xdotool import identify; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
mkdir -p "$out"
if [ -z "${E2E_INNER:-}" ]; then
  E2E_INNER=1 exec xvfb-run -a -s "-screen 0 1920x1200x24" "$0" "$game" "$closer" "$out" "$size" "$@"
fi

fail() { echo "FAIL: $*"; echo "--- game output:"; cat "$out/game.log"; kill "$pid" 2>/dev/null; exit 1; }

# As scripts/play runs it, unless the test starts it from elsewhere.
cd "${E2E_START_DIR:-$(dirname "$game")}"
"$game" "$@" >"$out/game.log" 2>&1 &
pid=$!

wid=
for _ in $(seq 1 300); do  # up to 30 s for start-up on a slow software renderer
  wid=$(xdotool search --name "^quorvel hello$" 2>/dev/null | head -1)
  [ -n "$wid" ] && break
  kill -0 "$pid" 2>/dev/null || { wait "$pid"; echo "exit code $?"; pid=; fail "the game ended before its window appeared"; }
  sleep 0.1
done
[ -n "$wid" ] || fail "no window titled \"quorvel hello\""

geometry=$(xdotool getwindowgeometry "$wid" | sed -n 's/.*Geometry: //p')
[ "$geometry" = "$size" ] || fail "window is $geometry, expected $size"

sleep 2  # let it run a couple of seconds
kill -0 "$pid" 2>/dev/null || fail "the game died while running"
import -window root "$out/screen.png" || fail "no screenshot"
# Black around the window, the game's background and its text: three colours at least.
colours=$(identify -format "%k" "$out/screen.png")
[ "${colours:-0}" -ge 3 ] || fail "the screen is blank or holds no text ($colours colours)"

"$closer" "$wid" || fail "could not ask the window to close"
for _ in $(seq 1 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the game did not end when its window was closed"
wait "$pid"
rc=$?
[ "$rc" -eq 0 ] || { pid=; fail "exit code $rc after closing the window"; }
echo "ok: window $geometry, $colours colours on screen, exit code 0"
