#!/usr/bin/env bash
# Plays a song whose script reports the player's keys (put in the game's mods/
# folder as the script of every packaged song): a press and a release of Left
# reach the script's key queries through the real keyboard, the script reads
# the song's groups by name, its lines show on screen, and the window closes
# with exit code 0.
#   script_keys.sh <game> <close_window helper> <output dir>
# Exit 77 (skipped) when the X tools are missing.
set -u
game=$1 closer=$2 out=$3
for tool in xvfb-run xdotool import identify; do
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
  cat >"$f" <<'LUA'
function onUpdate(elapsed)
  if keyJustPressed('left') then
    debugPrint('left went down; receptors ' .. getProperty('strumLineNotes.length') ..
      ', pending notes ' .. getProperty('unspawnNotes.length'))
  end
  if keyReleased('left') then debugPrint('left came up; held: ' .. tostring(keyPressed('left'))) end
end
LUA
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
key Return  # the first song, with the script
sleep 6
xdotool keydown --clearmodifiers Left || fail "could not hold Left"
sleep 0.4
xdotool keyup Left || fail "could not let go of Left"
shot song 0.5
grep -Eq "left went down; receptors 8, pending notes [0-9]+" "$out/game.log" ||
  fail "the script did not see Left go down, or could not read the groups by name"
grep -q "left came up; held: false" "$out/game.log" || fail "the script did not see Left come up"

stop
echo "ok: the song script saw Left go down and come up and read the groups by name, exit code 0"
