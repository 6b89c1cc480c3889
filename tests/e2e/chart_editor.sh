#!/usr/bin/env bash
# Song play's key 7 opens the chart editor on the song being played; notes and
# an event are clicked onto the grid, the BPM and the stage are changed in the
# Song tab, the chart is saved through the real save dialog, and Enter tests
# the edited chart in song play. The saved file is a chart that holds the
# placed entries, the new BPM and the new stage.
#   chart_editor.sh <game> <close_window helper> <output dir>
# Exit 77 (skipped) when zenity, python3 or the X tools are missing.
set -u
game=$1 closer=$2 out=$3
for tool in xvfb-run xdotool import identify compare zenity python3; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
mkdir -p "$out"
if [ -z "${E2E_INNER:-}" ]; then
  E2E_INNER=1 exec xvfb-run -a -s "-screen 0 1280x720x24" "$0" "$game" "$closer" "$out"
fi

source "$(dirname "$0")/driver.sh"

save_with_free_play
export SDL_AUDIODRIVER=dummy
cd "$(dirname "$game")"  # where the game finds its assets

saved="$out/saved-chart.json"
rm -f "$saved"

click() {
  xdotool mousemove "$1" "$2" click 1 || fail "could not click at $1,$2"
  sleep "${3:-0.3}"
}
# The centre of a grid cell of the shown section on the screen: the camera
# keeps the grid's x 0 at 280 and the strum line (the section's start, y 0)
# at the screen's middle; column 0 holds events, 1-8 the lanes. The mouse
# rests there first: a click places at the cell cursor, which follows the
# mouse from frame to frame.
cell() {
  xdotool mousemove $((280 + $1 * 40 + 20)) $((360 + $2 * 40 + 20)) || fail "could not move the mouse"
  sleep 0.3
  xdotool click 1 || fail "could not click"
  sleep 0.3
}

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

key 7
for _ in $(seq 1 200); do
  grep -q "changing section0" "$out/game.log" && break
  sleep 0.1
done
grep -q "changing section0" "$out/game.log" || fail "key 7 did not open the chart editor on section 0"
shot editor 3  # past the fade-in
differ song editor "key 7 did not change the screen"

cell 1 0      # lane 0 at the section's start
cell 3 4      # lane 2, four steps in
cell 6 8      # lane 5, eight steps in
cell 0 2      # an event two steps in
shot editor_notes 1
differ editor editor_notes "the clicks placed nothing on the grid"
for placed in "0, 0, 0" "2, [0-9.]*, 0" "5, [0-9.]*, 0" "-1, [0-9.]*, 0"; do
  grep -q "^[^ ]*: $placed" "$out/game.log" || fail "no placement traced for \"$placed\""
done

key Tab       # Charting -> Song
shot song_tab 1
# The tab's widgets sit 662 px right and 52 px down of the tab group's origin.
click 701 120   # the BPM stepper's "+": one more BPM
click 870 205   # the stage list opens under its header
shot stage_list 0.5
differ song_tab stage_list "the stage list did not open"
click 850 245   # its second entry (the pack lists its stages first, each with its file)
click 810 63 1  # the Song tab's "Save"
save_as "$saved"

# The saved text is a chart: {"song": {...}} with the four entries in section 0
# (placed at the BPM before the stepper's step), the new BPM and the new stage.
stage2=$(sed -n 2p assets/data/stageList.txt)
python3 - "$saved" "$stage2" <<'EOF' || fail "the saved chart does not hold the edits: $(head -c 600 "$saved")"
import json, sys
song = json.load(open(sys.argv[1]))["song"]
if song["stage"] != sys.argv[2]:
    print("stage", song["stage"], "not", sys.argv[2])
    sys.exit(1)
# The section the editor appended on opening carries the BPM of then.
bpm = song["notes"][-1]["bpm"]
if song["bpm"] != bpm + 1:
    print("the BPM is", song["bpm"], "not", bpm + 1)
    sys.exit(1)
step = 15000.0 / bpm if not song["notes"][0].get("changeBPM") else 15000.0 / song["notes"][0]["bpm"]
entries = song["notes"][0]["sectionNotes"]
def has(t, lane):
    return any(abs(e[0] - t) < 0.01 and e[1] == lane for e in entries)
want = [(0, 0), (4 * step, 2), (8 * step, 5), (2 * step, -1)]
missing = [w for w in want if not has(*w)]
if missing:
    print("missing", missing, "step", step)
    sys.exit(1)
EOF

xdotool windowfocus --sync "$wid" 2>/dev/null || true
sleep 0.5
key Return    # test the chart
shot song_again 6
differ editor_notes song_again "Enter did not lead back to song play"
kill -0 "$pid" 2>/dev/null || fail "the game ended while testing the chart"

stop
echo "ok: key 7, four entries placed, BPM and stage changed, the chart saved and loaded back, Enter tests it"
