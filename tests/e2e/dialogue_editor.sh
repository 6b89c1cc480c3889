#!/usr/bin/env bash
# A dialogue made in the dialogue editor shows in the game: from the editors
# menu, the dialogue editor; two lines typed; "Save Dialogue" through the real
# save dialog into a mod's data/tutorial/dialogue.json; then free play and the
# song, whose script starts that dialogue; the box shows the first line, then
# the second. Screenshots of both editors and of both lines.
#   dialogue_editor.sh <game> <close_window helper> <output dir>
# Exit 77 (skipped) when the X tools or the dialog program are missing.
set -u
game=$1 closer=$2 out=$3
for tool in xvfb-run xdotool import identify compare zenity; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
mkdir -p "$out"
if [ -z "${E2E_INNER:-}" ]; then
  E2E_INNER=1 exec xvfb-run -a -s "-screen 0 1280x720x24" "$0" "$game" "$closer" "$out"
fi

source "$(dirname "$0")/driver.sh"

# A copy of the game in a folder of its own reads the mod beside it.
here=$(cd "$(dirname "$game")" && pwd)
run="$out/game"
rm -rf "$run"
mkdir -p "$run"
cp "$game" "$run/"
for d in assets manifest flixel; do
  [ -e "$here/$d" ] && ln -s "$here/$d" "$run/$d"
done
mods="$run/mods"
mkdir -p "$mods/weeks" "$mods/data/tutorial"
# The first week of free play holds the tutorial, whose script opens the dialogue.
first=$(head -n 1 "$here/assets/weeks/weekList.txt" | tr -d '\r ')
[ -n "$first" ] || fail "no packaged week list"
printf '{"songs": [["Tutorial", "gf", [146, 113, 253]]], "weekName": "Talk", "storyName": "Talk"}' \
  >"$mods/weeks/$first.json"
cat >"$mods/data/tutorial/script.lua" <<'EOF'
local started = false
function onStartCountdown()
  if not started then
    started = true
    startDialogue('dialogue')
    return Function_Stop
  end
  return Function_Continue
end
function onNextDialogue(count)
  debugPrint('dialogue line ' .. (count + 1) .. ' shown')
end
EOF
target="$mods/data/tutorial/dialogue.json"

save_with_free_play
export SDL_AUDIODRIVER=dummy
cd "$run"
game="$run/$(basename "$game")"
: >"$out/game.log"
start

click() {  # x y
  xdotool mousemove "$1" "$2" click 1 || fail "could not click at $1,$2"
  sleep 0.4
}
retype() {  # x y text: a click into the input, its text replaced
  click "$1" "$2"
  xdotool key --clearmodifiers End || fail "End"
  # Presses a few frames apart: the input reads each key once a frame.
  xdotool key --delay 60 $(printf 'BackSpace %.0s' $(seq 1 10)) || fail "BackSpace"
  sleep 0.2
  xdotool type --delay 50 "$3" || fail "could not type $3"
  sleep 0.3
  click 700 330  # outside every widget: the input lets go of the keys
}

past_prologue
key Return   # skips the intro
sleep 4
key Return   # to the main menu
sleep 3
key 7        # the editors menu
sleep 2
for _ in 1 2 3; do key Down; done
key Return   # the dialogue portrait editor
shot portrait_editor 2
key Escape   # a new editors menu, on its first entry again
sleep 2
key Down
key Down
key Return   # the dialogue editor
shot dialogue_editor 2

# The "Dialogue Line" tab: the text input, "Save Dialogue".
retype 1130 142 "Hello from the editor"
key p        # a second line after the first
retype 1130 142 "And a second line"
shot dialogue_edited 1
differ dialogue_editor dialogue_edited "the typed lines do not show in the editor"
click 1199 175  # Save Dialogue

save_as "$target"
grep -q '"text": "Hello from the editor"' "$target" || fail "the first line is not in the file: $(cat "$target")"
grep -q '"text": "And a second line"' "$target" || fail "the second line is not in the file: $(cat "$target")"
xdotool windowfocus --sync "$wid" 2>/dev/null || true
sleep 1

key Escape   # the editors menu
sleep 2
key Escape   # the main menu
sleep 3
key Down
key Return   # free play
sleep 3
key Return   # the tutorial at Normal: its script opens the dialogue
shot line_one 6
key Return   # completes the first line if it still types
sleep 0.5
key Return   # the second line
shot line_two 2
grep -q "dialogue line 2 shown" "$out/game.log" || fail "the box never showed the second line"
differ line_one line_two "the box did not move on to the second line"
key Return
key Return   # closes the box: the countdown starts
sleep 1
stop
echo "ok: a dialogue made in the editor shows its two lines in the song"
