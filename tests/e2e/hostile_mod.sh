#!/usr/bin/env bash
# Plays a song whose script is hostile (tests/e2e/hostile/script.lua, put in
# the game's mods/ folder as the script of every packaged song): the song keeps
# drawing, the script is stopped with a message naming it, and the window
# closes with exit code 0.
#   hostile_mod.sh <game> <close_window helper> <output dir>
# Exit 77 (skipped) when the X tools are missing.
set -u
game=$1 closer=$2 out=$3
here=$(cd "$(dirname "$0")" && pwd)
for tool in xvfb-run xdotool import identify compare; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
mkdir -p "$out"
if [ -z "${E2E_INNER:-}" ]; then
  E2E_INNER=1 exec xvfb-run -a -s "-screen 0 1920x1200x24" "$0" "$game" "$closer" "$out"
fi

source "$(dirname "$0")/driver.sh"
cd "$(dirname "$game")"  # where the game finds its assets and mods/
installed=()
cleanup() {
  for f in "${installed[@]}"; do rm -f "$f"; rmdir "$(dirname "$f")" 2>/dev/null; done
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
}
trap cleanup EXIT
for song in assets/data/*/; do
  f="mods/data/$(basename "$song")/script.lua"
  [ -e "$f" ] && { echo "FAIL: $PWD/$f exists already"; exit 1; }
  mkdir -p "$(dirname "$f")"
  cp "$here/hostile/script.lua" "$f"
  installed+=("$f")
done

save_with_free_play
export SDL_AUDIODRIVER=dummy

: >"$out/game.log"
start

past_prologue
key Return  # the intro
sleep 5
key Return  # the title: on to the main menu
sleep 3
key Down
key Return  # free play
sleep 3
key Return  # the first song, whose script is hostile
shot song1 6
shot song2 1
grep -Eq "mods/data/[^ ]+/script.lua ran too long and was stopped" "$out/game.log" ||
  fail "the hostile script was not stopped with a message naming it"
diff=$(compare -metric AE "$out/song1.png" "$out/song2.png" null: 2>&1 >/dev/null)
[ "${diff%%.*}" -gt 100 ] 2>/dev/null || fail "the song stopped drawing ($diff pixels changed in a second)"

stop
echo "ok: the hostile song script was stopped, the song kept drawing, exit code 0"
