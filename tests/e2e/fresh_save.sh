#!/usr/bin/env bash
# A new player's way in: the real game from an empty home folder, through the
# title and the flashing-lights warning to the main menu and the story menu,
# where the first week starts. Then the save a player holds after the first two
# weeks (what song play writes at their ends) opens the later weeks and free
# play, which starts a song. A screenshot of every screen, 1280 x 720.
#   fresh_save.sh <game> <close_window helper> <output dir>
# Exit 77 (skipped) when the X tools are missing.
set -u
game=$1 closer=$2 out=$3
for tool in xvfb-run xdotool import identify compare; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
mkdir -p "$out"
if [ -z "${E2E_INNER:-}" ]; then
  E2E_INNER=1 exec xvfb-run -a -s "-screen 0 1280x720x24" "$0" "$game" "$closer" "$out"
fi

source "$(dirname "$0")/fresh_game.sh"
: >"$out/game.log"
start
past_prologue
shot intro 1
key Return  # skips the intro
shot title 5
key Return  # a fresh save has no answer yet: the flashing-lights warning
shot warning 3
differ title warning "ENTER on the title of a fresh save did not lead to the warning"
key Return  # keeps the lights on: 1.5 s, then the main menu
shot main 3
key Return  # story mode, the first item
shot story 3
differ main story "story mode did not open"
key Return 0.5  # the first week starts unless it is locked
shot week1 6
differ story week1 "the first week of a fresh save did not start"
stop
[ -f "$XDG_DATA_HOME/harlowpine77/jamble.json" ] || fail "no save under the fresh data folder"

# What song play has written once the first two weeks are done.
save="$XDG_DATA_HOME/harlowpine77/jamble.json"
printf '{"flashing": true, "quorvelWeekDone": true, "veskWeekDone": true, "weekCompleted": {"week1": true, "week2": true}}\n' >"$save"
start
past_prologue
key Return
shot title2 5
key Return  # the answer is saved: straight to the main menu
shot main2 3
differ main main2 "the main menu did not list free play after the second week"
key Down  # story mode, free play, credits, options
key Return
shot freeplay 3
differ main2 freeplay "free play did not open"
key Return
shot freeplay_song 6
grep -q "CURRENT WEEK" "$out/game.log" || fail "free play never started a song"
stop
echo "ok: a fresh save reaches the title, the warning, the main menu, the story menu and the first week;"
echo "    after the first two weeks free play is listed and starts a song"
