#!/usr/bin/env bash
# Runs the real game with a mod folder of broken files: weeks that do not parse,
# a chart with an unsafe note skin, a zero tempo and a huge hold, and song files
# that do not decode. The game must reach free play, start the song, say what
# was wrong with each file and exit with 0 when its window is closed.
#   broken_mod.sh <game> <close_window helper> <output dir>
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

# The game reads mods/ beside its binary: a copy of it in a folder of its own,
# with the packaged content linked in, keeps the mod away from other runs.
here=$(cd "$(dirname "$game")" && pwd)
run="$out/game"
rm -rf "$run"
mkdir -p "$run"
cp "$game" "$run/"
for d in assets manifest flixel; do
  [ -e "$here/$d" ] && ln -s "$here/$d" "$run/$d"
done
mods="$run/mods"
mkdir -p "$mods/weeks" "$mods/data/broken-tempo" "$mods/songs/broken-tempo"

# The first packaged week is replaced by the mod's, so its song leads free play.
first=$(head -n 1 "$here/assets/weeks/weekList.txt" | tr -d '\r ')
[ -n "$first" ] || fail "no packaged week list"
printf '{"songs": [["Broken Tempo", "bf", [146, 113, 253]]], "weekName": "Broken", "storyName": "Broken"}' \
  >"$mods/weeks/$first.json"
printf '{"songs": [["Glisk", "dad", [1, 2' >"$mods/weeks/truncated.json"
printf '["songs"]' >"$mods/weeks/not-an-object.json"
printf '{"storyName": "\xff"}' >"$mods/weeks/invalid-utf8.json"
cat >"$mods/data/broken-tempo/broken-tempo.json" <<'EOF'
{"song": {"song": "Broken Tempo", "bpm": 0, "arrowSkin": "../../../etc/x", "needsVoices": true,
  "player1": "bf", "player2": "skellor", "player3": "gf", "stage": "stage", "speed": 1,
  "notes": [{"sectionNotes": [[500, 0, 1e9], [700, 5, 1e300], [900, 8e305, 0]], "lengthInSteps": 16,
             "mustHitSection": true, "changeBPM": true, "bpm": 0}]}}
EOF
printf 'OggS but nothing a decoder can use' >"$mods/songs/broken-tempo/Inst.ogg"
head -c 4096 /dev/urandom >"$mods/songs/broken-tempo/Voices.ogg"

save_with_free_play
export SDL_AUDIODRIVER=dummy

cd "$run"
game="$run/$(basename "$game")"  # the copy, which reads the mod beside it
: >"$out/game.log"
start

alive() {
  sleep "$2"
  kill -0 "$pid" 2>/dev/null || { wait "$pid"; echo "exit code $?"; pid=; fail "the game died $1"; }
}

sleep 3       # start-up, then the prologue
if [ -f "assets/videos/Week 1 Prologue GAME.mp4" ]; then
  key Return  # skips the prologue video
  sleep 2
fi
key Return    # skips the intro
alive "on the title screen" 5
key Return    # to the main menu
alive "on the way to the main menu" 3
key Down
key Return    # free play, which lists the weeks
alive "listing the weeks" 3
key Return    # the mod's song at Normal
alive "building or playing the broken song" 8
import -window root "$out/song.png" || fail "no screenshot"

expect() {
  grep -qF -- "$1" "$out/game.log" || fail "no message: $1"
}
expect "CURRENT WEEK"
expect "mods/weeks/truncated.json: line 1"
expect "mods/weeks/not-an-object.json: not a JSON object"
expect "mods/weeks/invalid-utf8.json: line 1, column 16: Invalid encoding in string."
expect "Note skin \"../../../etc/x\" refused"
expect "is no tempo; playing at 100 BPM"
expect "holds past the song's end cut"
expect "mods/songs/broken-tempo/Inst.ogg"

stop
rm -rf "$run"
echo "ok: broken mod files reported, free play and the song reached, exit code 0"
