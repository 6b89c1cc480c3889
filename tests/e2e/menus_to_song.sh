#!/usr/bin/env bash
# Drives the real game from the title screen through the main menu and free
# play into a song with key presses, under a virtual X server, taking a
# screenshot of each screen. A save that already holds the free-play flag and
# the flashing-lights answer leads straight from the title to the main menu.
#   menus_to_song.sh <game> <close_window helper> <output dir>
# Exit 77 (skipped) when the X tools are missing.
set -u
game=$1 closer=$2 out=$3
for tool in xvfb-run xdotool import identify compare; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
mkdir -p "$out"
if [ -z "${E2E_INNER:-}" ]; then
  E2E_INNER=1 exec xvfb-run -a -s "-screen 0 1920x1200x24" "$0" "$game" "$closer" "$out"
fi

source "$(dirname "$0")/driver.sh"

save_with_free_play
export SDL_AUDIODRIVER=dummy

cd "$(dirname "$game")"  # where the game finds its assets
: >"$out/game.log"
start

sleep 3       # start-up, then the prologue
if [ -f "assets/videos/Week 1 Prologue GAME.mp4" ]; then
  key Return  # skips the prologue video
  sleep 2     # the fade into the title
fi
key Return    # skips the intro: the title art shows after a white flash
shot title 5
key Return    # accepts: 1 s, then the fade to the main menu
shot main 3
key Down      # story mode, free play, credits, options
key Return    # free play: 1 s of flicker, then the fade
shot freeplay 3
key Return    # the first song at Normal
shot song 5
grep -q "CURRENT WEEK" "$out/game.log" || fail "free play never started a song"

# Four different screens.
names=(title main freeplay song)
for ((i = 0; i < 4; i++)); do
  for ((j = i + 1; j < 4; j++)); do
    diff=$(compare -metric AE "$out/${names[i]}.png" "$out/${names[j]}.png" null: 2>&1 >/dev/null)
    [ "${diff%%.*}" -gt 1000 ] 2>/dev/null || fail "the ${names[i]} and ${names[j]} screens look the same ($diff pixels differ)"
  done
done

stop
echo "ok: title, main menu, free play and a song, exit code 0"
