#!/usr/bin/env bash
# Runs the real game with a song whose cut-scenes are broken: its script holds
# the countdown for a video that is not one, then for a dialogue of one word of
# 100,000 letters; its events file mixes broken entries with out-of-range
# values. The video ends with a message naming it, the dialogue opens, skips to
# its whole line and closes, the song plays, and the window closes with 0.
#   broken_cutscenes.sh <game> <close_window helper> <output dir>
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
mkdir -p "$mods/weeks" "$mods/data/tutorial" "$mods/videos"
# The first week of free play holds the tutorial, whose script runs the cut-scenes.
first=$(head -n 1 "$here/assets/weeks/weekList.txt" | tr -d '\r ')
[ -n "$first" ] || fail "no packaged week list"
printf '{"songs": [["Tutorial", "gf", [146, 113, 253]]], "weekName": "Cut", "storyName": "Cut"}' \
  >"$mods/weeks/$first.json"
cat >"$mods/data/tutorial/script.lua" <<'EOF'
local held = 0
-- While the dialogue is up, a line every half second of game time: the lines
-- stop while a frame lays out the huge line and come back once it is done.
local ticking, ticks, since = false, 0, 0
function onUpdate(elapsed)
  if not ticking then return end
  since = since + elapsed
  if since >= 0.5 then
    since = 0
    ticks = ticks + 1
    debugPrint('dialogue frame ' .. ticks)
  end
end
function onStartCountdown()
  held = held + 1
  if held == 1 then
    startVideo('not-a-video')
    return Function_Stop
  elseif held == 2 then
    ticking = true
    startDialogue('dialogue')
    return Function_Stop
  end
  ticking = false
  debugPrint('countdown after the cut-scenes')
  return Function_Continue
end
EOF
printf '{"song": "this is a chart, not a video"}\n' >"$mods/videos/not-a-video.mp4"
word=$(head -c 100000 /dev/zero | tr '\0' 'a')
printf '{"dialogue": [{"portrait": "nobody", "expression": "talk", "text": "%s", "boxState": "normal", "speed": 0.05}]}' \
  "$word" >"$mods/data/tutorial/dialogue.json"
cat >"$mods/data/tutorial/events.json" <<'EOF'
{"song": {"notes": [
  {"sectionNotes": [["soon", -1, "Hey!", "", ""], [100, -1, ["Hey!"], "", ""], "Hey!"]},
  {"mustHitSection": true},
  {"sectionNotes": [[200, -1, "Add Camera Zoom", "inf", "1e999"], [300, -1, "Camera Follow Pos", "1e999", "-inf"],
                    [400, -1, "Silly Cam Zooms", "1e999", ""], [500, -1, "Screen Shake", "1e999, 1e999", ""]]}
]}}
EOF

save_with_free_play
export SDL_AUDIODRIVER=dummy
cd "$run"
game="$run/$(basename "$game")"
: >"$out/game.log"
start

alive() {
  sleep "$2"
  kill -0 "$pid" 2>/dev/null || { wait "$pid"; echo "exit code $?"; pid=; fail "the game died $1"; }
}
waitFor() {  # text seconds what
  for _ in $(seq 1 "$(( $2 * 2 ))"); do
    grep -qF -- "$1" "$out/game.log" && return 0
    kill -0 "$pid" 2>/dev/null || { pid=; fail "the game died $3"; }
    sleep 0.5
  done
  fail "no message \"$1\" $3"
}

past_prologue
key Return  # the intro
alive "on the title screen" 5
key Return  # to the main menu
alive "on the way to the main menu" 3
key Down
key Return  # free play
alive "in free play" 3
key Return  # the tutorial at Normal: the video, then the dialogue
waitFor "Could not play the video mods/videos/not-a-video.mp4" 20 "while the broken video played"
shot dialogue 6  # the fade-in after the video, then the box typing its first letters
grep -qF "dialogue frame" "$out/game.log" || fail "no frames while the dialogue was up"
key Return  # the whole line at once
# Laying out 100,000 letters takes a while in a debug build, never for ever:
# the next frame's line tells it is done.
before=$(grep -c "dialogue frame" "$out/game.log")
for _ in $(seq 1 120); do
  [ "$(grep -c "dialogue frame" "$out/game.log")" -gt "$before" ] && break
  kill -0 "$pid" 2>/dev/null || { pid=; fail "the game died laying out the huge line"; }
  sleep 0.5
done
[ "$(grep -c "dialogue frame" "$out/game.log")" -gt "$before" ] || fail "the huge line was never laid out"
shot whole 1
key Return  # closes the box: the countdown
waitFor "countdown after the cut-scenes" 60 "while the box closed"
shot song 6
grep -qF "events.json: notes[0].sectionNotes[0]: skipping an event: its time (field 0) is not a number" \
  "$out/game.log" || fail "the broken event was not named"
grep -qF "is out of range; using the event's default" "$out/game.log" ||
  fail "the out-of-range event values were not reported"
stop
rm -rf "$run"
echo "ok: a broken video and a huge dialogue line end or show, broken events are named, exit code 0"
