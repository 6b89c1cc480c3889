#!/usr/bin/env bash
# A week made in the week editor of the real game: its song list and file name
# typed, saved through the real save dialog into mods/weeks, and then found in
# the story menu (as a new last week, which starts its song) and in free play
# (whose start names the week). Screenshots of the story page, the free-play
# page and the menu-character editor are kept.
#   week_editor.sh <game> <close_window helper> <output dir>
# Exit 77 (skipped) when the X tools or the dialog program are missing.
set -u
game=$1 closer=$2 out=$3
for tool in xvfb-run xdotool import identify compare zenity jq; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
mkdir -p "$out"
if [ -z "${E2E_INNER:-}" ]; then
  E2E_INNER=1 exec xvfb-run -a -s "-screen 0 1280x720x24" "$0" "$game" "$closer" "$out"
fi

source "$(dirname "$0")/driver.sh"

# The game reads mods/ beside its binary: a copy of it in a folder of its own,
# with the packaged content linked in, keeps the saved week away from other runs.
here=$(cd "$(dirname "$game")" && pwd)
closer="$(cd "$(dirname "$closer")" && pwd)/$(basename "$closer")"
run="$out/game"
rm -rf "$run"
mkdir -p "$run/mods/weeks"
cp "$game" "$run/"
for d in assets manifest flixel; do
  [ -e "$here/$d" ] && ln -s "$here/$d" "$run/$d"
done
week="$run/mods/weeks/customweek.json"

save_with_free_play
export HOME="$out/home"  # the dialog program's settings
export SDL_AUDIODRIVER=dummy
cd "$run"
game="$run/$(basename "$game")"
: >"$out/game.log"

# Clicks and typing at game coordinates (the window is 1280 x 720).
click() {
  xdotool mousemove --window "$wid" "$1" "$2" click 1 || fail "could not click at $1 $2"
  sleep 0.4
}
# The game reads one press of a key per frame: keys go slower than frames.
retype() {  # the input at x y gets the text in place of its own
  click "$1" "$2"
  key End 0.1
  for _ in $(seq 1 32); do key BackSpace 0.06; done
  xdotool type --delay 100 "$3" || fail "could not type $3"
  sleep 0.5
  key Return  # leaves the input
}
to_main_menu() {
  past_prologue
  key Return  # skips the intro
  sleep 5
  key Return  # the main menu (the save answered the warning)
  sleep 3
}

start
to_main_menu
key Return    # story mode
sleep 3
key Up        # the last week of the pack, before there is a new one
shot story_before 2
key Escape
sleep 3

key 7         # the editors menu; its first item is the week editor
sleep 3
key Return
shot week_editor 3
retype 1100 400 "Sorrath"           # Songs:
retype 1080 640 "customweek"        # Week File:
shot week_edited 1
click 640 660                       # Freeplay
shot week_freeplay 3
click 640 695                       # Story Mode
sleep 3
click 760 660                       # Save Week

dialog=
for _ in $(seq 1 100); do
  dialog=$(xdotool search --name "^Save File$" 2>/dev/null | head -1)
  [ -n "$dialog" ] && break
  sleep 0.1
done
[ -n "$dialog" ] || fail "Save Week opened no save dialog"
sleep 1
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
xdotool key --window "$dialog" --clearmodifiers ctrl+a || fail "could not select the proposed name"
xdotool type --window "$dialog" --delay 20 "$week" || fail "could not type the path"
sleep 0.5
xdotool key --window "$dialog" --clearmodifiers Return || fail "could not confirm the dialog"
for _ in $(seq 1 50); do
  [ -f "$week" ] && break
  sleep 0.1
done
[ -f "$week" ] || fail "no week file at $week"
[ "$(jq -c '[.songs, .weekCharacters, .storyName]' "$week")" = \
  '[[["Sorrath","dad",[146,113,253]]],["dad","bf","gf"],"Your New Week"]' ] ||
  fail "the saved week is not the one made: $(cat "$week")"
head -c 13 "$week" | grep -q $'^{\n\t"songs": \[' || fail "the week is not written with tabs, songs first"

xdotool windowfocus --sync "$wid" 2>/dev/null || true
key Escape    # back to the editors menu
sleep 3
key Down      # the menu-character editor
key Return
shot menu_character_editor 3
key Escape
sleep 3
key Up
key Escape    # the main menu
sleep 3
key Return    # story mode again, on the week it was left at (the pack's last)
sleep 3
key Down      # the new week, after the pack's
shot story_after 2
differ story_before story_after "the story menu shows no new last week"
key Return    # starts the week
sleep 6
shot story_song 1
differ story_after story_song "the new week's song did not start"
stop

# Free play lists the week's song after the pack's weeks' songs.
rows=0
while read -r name; do
  name=${name%$'\r'}
  [ -n "$name" ] || continue
  file="assets/weeks/$name.json"
  [ -f "$file" ] || continue
  [ "$(jq -r '.hideFreeplay // false' "$file")" = true ] && continue
  rows=$((rows + $(jq '.songs | length' "$file")))
done <assets/weeks/weekList.txt
start
to_main_menu
key Down      # free play
key Return
sleep 3
for ((i = 0; i < rows; i++)); do key Down 0.15; done
shot freeplay 1
key Return
sleep 4
grep -q "CURRENT WEEK: customweek" "$out/game.log" || fail "free play did not start the new week's song"
stop
echo "ok: a week made in the editor is saved into mods/weeks and plays from the story menu and free play"
