#!/usr/bin/env bash
# The fatal-error path: with no display the window cannot open; the error is
# reported under the title "Error" (on standard error, as there is no display
# for the box) and the process ends with -1 (255).
#   fatal_error.sh <game>
set -u
game=$1
log=$(env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 "$game" 2>&1 >/dev/null)
rc=$?
[ "$rc" -eq 255 ] || { echo "FAIL: exit code $rc, expected 255 (-1)"; echo "$log"; exit 1; }
case "$log" in
  "Error: "?*) echo "ok: $log" ;;
  *) echo "FAIL: no \"Error\" report on standard error:"; echo "$log"; exit 1 ;;
esac
