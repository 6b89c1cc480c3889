#!/usr/bin/env bash
# A week made in the week editor of the real game: its song list and file name
# typed, saved through the real save dialog into mods/weeks, and then found in
# the story menu (as a new last week, its title and track list as previewed)
# and in free play (as the last song, whose start names the week). One run of
# the game; screenshots of both editor pages, the story menu and free play are
# kept.
#   week_editor.sh <game> <close_window helper> <output dir>
# Exit 77 (skipped) when the X tools or the dialog program are missing.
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
retype() {  # the input at x y, holding n characters, gets the text in their place
  click "$1" "$2"
  key End 0.1
  for _ in $(seq 1 "$3"); do key BackSpace 0.06; done
  xdotool type --delay 100 "$4" || fail "could not type $4"
  sleep 0.5
  key Return  # leaves the input
}

start
past_prologue
key Return    # skips the intro
sleep 4
key Return    # the main menu (the save answered the warning)
sleep 3
key 7         # the editors menu; its first item is the week editor
sleep 2
key Return
shot week_editor 2.5
retype 1100 400 30 "Sorrath"       # Songs: (was "Vorlimp, Glisk, Ferrow Obrin")
retype 1080 640 7 "customweek"     # Week File: (was "week1")
shot week_edited 0.5
differ week_editor week_edited "the typed song and file name do not show on the story page"
click 640 660                       # Freeplay
shot week_freeplay 2.5
click 640 695                       # Story Mode
sleep 2.5
click 760 660                       # Save Week

save_as "$week"
# The template as the editor left it: tab-indented, keys in the template's
# order, the one typed song with the new row's icon and colour.
expected=$(printf '%s\n' \
  '{' \
  '\t"songs": [' \
  '\t\t[' \
  '\t\t\t"Sorrath",' \
  '\t\t\t"dad",' \
  '\t\t\t[' \
  '\t\t\t\t146,' \
  '\t\t\t\t113,' \
  '\t\t\t\t253' \
  '\t\t\t]' \
  '\t\t]' \
  '\t],' \
  '\t"hideFreeplay": false,' \
  '\t"weekBackground": "stage",' \
  '\t"weekCharacters": [' \
  '\t\t"dad",' \
  '\t\t"bf",' \
  '\t\t"gf"' \
  '\t],' \
  '\t"storyName": "Your New Week",' \
  '\t"weekName": "Custom Week",' \
  '\t"freeplayColor": [' \
  '\t\t146,' \
  '\t\t113,' \
  '\t\t253' \
  '\t],' \
  '\t"hideStoryMode": false,' \
  '\t"weekBefore": "tutorial",' \
  '\t"startUnlocked": true' \
  '}')
[ "$(cat "$week")" = "$(printf "$expected")" ] || fail "the saved week is not the one made: $(cat "$week")"

xdotool windowfocus --sync "$wid" 2>/dev/null || true
key Escape    # back to the editors menu
sleep 2.5
key Escape    # the main menu
sleep 2.5
key Return    # story mode, on its first week
sleep 2.5
key Up        # the last week: the new one, after the pack's
shot story 1.5
# Its title and track list stand where the editor previewed them, drawn alike.
same_as_preview() {  # what, crop geometry
  convert "$out/week_edited.png" -crop "$2" +repage "$out/preview_$1.png"
  convert "$out/story.png" -crop "$2" +repage "$out/story_$1.png"
  local diff
  diff=$(compare -metric AE "$out/preview_$1.png" "$out/story_$1.png" null: 2>&1 >/dev/null)
  [ "${diff%%.*}" -le 20 ] 2>/dev/null || fail "the story menu's $1 is not the one previewed ($diff pixels differ)"
}
same_as_preview title 600x50+680+0
same_as_preview tracks 300x220+0+480
key Escape    # the main menu
sleep 2.5
key Down      # free play
key Return
sleep 3.5     # its list takes keys once the fade is over
key Up        # from the first song up to the last: the new week's
shot freeplay 1
key Return
for _ in $(seq 1 50); do
  grep -q "CURRENT WEEK: customweek" "$out/game.log" && break
  sleep 0.1
done
grep -q "CURRENT WEEK: customweek" "$out/game.log" || fail "free play did not start the new week's song"
sleep 1
stop
echo "ok: a week made in the editor is saved into mods/weeks and shows in the story menu and free play"
