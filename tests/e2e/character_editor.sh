#!/usr/bin/env bash
# Song play's key 8 opens the character editor on the opponent; an offset
# nudged with the arrow keys and a health colour changed with the steppers are
# saved through the real save dialog into mods/characters/, and Escape leads
# back to a new song play that shows the saved colour on the health bar.
#   character_editor.sh <game> <close_window helper> <output dir>
# Exit 77 (skipped) when zenity or the X tools are missing.
set -u
game=$1 closer=$2 out=$3
for tool in xvfb-run xdotool import identify compare convert zenity; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
mkdir -p "$out"
if [ -z "${E2E_INNER:-}" ]; then
  E2E_INNER=1 exec xvfb-run -a -s "-screen 0 1280x720x24" "$0" "$game" "$closer" "$out"
fi

source "$(dirname "$0")/driver.sh"

save_with_free_play
export SDL_AUDIODRIVER=dummy
cd "$(dirname "$game")"  # where the game finds its assets and mods/

# The first free-play song is sung against this opponent; the saved file goes
# where the game looks first, and nothing of it is left behind.
opponent=skellor
saved="$PWD/mods/characters/$opponent.json"
[ -e "$saved" ] && fail "$saved exists before the run"
mkdir -p "$PWD/mods/characters"
trap 'rm -f "$saved"; rmdir "$PWD/mods/characters" 2>/dev/null' EXIT

click() {
  # No --sync: it waits for a motion that never comes when the pointer is
  # already there.
  xdotool mousemove "$1" "$2" click 1 || fail "could not click at $1,$2"
  sleep "${3:-0.2}"
}
# Pixels of one exact colour in a screenshot.
count_colour() {
  convert "$out/$1.png" -fill black +opaque "$2" -fill white -opaque "$2" -format "%[fx:int(mean*w*h)]" info:
}
colour="rgb(255,0,208)"

: >"$out/game.log"
start
past_prologue
key Return    # skips the intro
sleep 4
key Return    # the main menu
sleep 3
key Down      # free play
key Return
sleep 3
key Return    # the first song at Normal
shot song 6
grep -q "CURRENT WEEK" "$out/game.log" || fail "free play never started a song"
[ "$(count_colour song "$colour")" -lt 50 ] || fail "the song shows the test colour before the edit"

key 8
shot editor 4
differ song editor "key 8 did not open the character editor"

# The current animation (the first, "idle"): 2 x 10 left with Shift, 1 up.
# Shift is held across frames: a chord of one burst can reach the game
# split between two frames, the second without Shift.
xdotool keydown shift || fail "could not hold Shift"
sleep 0.3
xdotool key Left || fail "could not press Left"
sleep 0.3
xdotool key Left || fail "could not press Left"
sleep 0.3
xdotool keyup shift || fail "could not let Shift go"
sleep 0.3
key Up
shot editor_offset 1
differ editor editor_offset "the arrow keys did not move the offset"

# Health bar R/G/B: R from 200 by 20 up to its maximum 255, G down to 0
# (a click more than needed each: the steppers stop at their ends).
for _ in 1 2 3 4; do click 950 361; done
for _ in $(seq 1 11); do click 1026 361; done
shot editor_colour 1
differ editor_offset editor_colour "the steppers did not tint the health bar"

click 1169 365 1  # Save Character
save_as "$saved"
cp "$saved" "$out/saved.json"
tr -d ' \t\n' <"$saved" | grep -q '"anim":"idle"' || fail "the saved file lost its animations"
tr -d ' \t\n' <"$saved" | grep -q '"offsets":\[20,1\],"anim":"idle"\|"anim":"idle","name":"[^"]*","fps":[0-9]*,"loop":[a-z]*,"indices":\[\],"offsets":\[20,1\]' ||
  fail "the saved idle offsets are not [20, 1]: $(cat "$saved")"
tr -d ' \t\n' <"$saved" | grep -q '"healthbar_colors":\[255,0,208\]' ||
  fail "the saved health colour is not [255, 0, 208]"

xdotool windowfocus --sync "$wid" 2>/dev/null || true
key Escape    # back to a new song play, which reads the saved file
shot song_again 6
[ "$(count_colour song_again "$colour")" -gt 1000 ] || fail "song play does not show the saved colour"
grep -q "characters/$opponent.json" "$out/game.log" && fail "song play reported the saved file"

stop
echo "ok: key 8, an offset and a colour edited, saved, and song play shows the change"
