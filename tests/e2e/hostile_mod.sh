#!/usr/bin/env bash
# Plays a song whose script is hostile (tests/e2e/hostile/script.lua, put in
# the game's mods/ folder as the script of every packaged song): the song keeps
# drawing, the script is stopped with a message naming it, and the window
# closes with exit code 0.
#   hostile_mod.sh <game> <close_window helper> <output dir>
# Exit 77 (skipped) when the X tools are missing.
set -u
game=$1 closer=$2 out=$3
here=$(cd "$(dirname "$0")" && pwd)
for tool in xvfb-run xdotool import identify compare; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
mkdir -p "$out"
if [ -z "${E2E_INNER:-}" ]; then
  E2E_INNER=1 exec xvfb-run -a -s "-screen 0 1920x1200x24" "$0" "$game" "$closer" "$out"
fi

pid=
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
  cp "$here/hostile/script.lua" "$f"
  installed+=("$f")
done
fail() {
  echo "FAIL: $*"
  echo "--- game output:"
  grep -v '^ALSA' "$out/game.log"
  exit 1
}

export XDG_DATA_HOME="$out/home"
rm -rf "$XDG_DATA_HOME"
mkdir -p "$XDG_DATA_HOME/harlowpine77"
printf '{"veskWeekDone": true, "flashing": true}\n' >"$XDG_DATA_HOME/harlowpine77/jamble.json"
export SDL_AUDIODRIVER=dummy

"$game" >"$out/game.log" 2>&1 &
pid=$!

wid=
for _ in $(seq 1 300); do
  wid=$(xdotool search --name "^quorvel hello$" 2>/dev/null | head -1)
  [ -n "$wid" ] && break
  kill -0 "$pid" 2>/dev/null || { pid=; fail "the game ended before its window appeared"; }
  sleep 0.1
done
[ -n "$wid" ] || fail "no window titled \"quorvel hello\""
xdotool windowfocus --sync "$wid" 2>/dev/null || true

key() {
  xdotool key --clearmodifiers "$1" || fail "could not press $1"
  sleep 0.3
}
shot() {
  sleep "$2"
  kill -0 "$pid" 2>/dev/null || { pid=; fail "the game died before the $1 screenshot"; }
  import -window root "$out/$1.png" || fail "no $1 screenshot"
}

sleep 3
if [ -f "assets/videos/Week 1 Prologue GAME.mp4" ]; then
  key Return
  sleep 2
fi
key Return  # the intro
sleep 5
key Return  # the title: on to the main menu
sleep 3
key Down
key Return  # free play
sleep 3
key Return  # the first song, whose script is hostile
shot song1 6
shot song2 1
grep -Eq "mods/data/[^ ]+/script.lua ran too long and was stopped" "$out/game.log" ||
  fail "the hostile script was not stopped with a message naming it"
diff=$(compare -metric AE "$out/song1.png" "$out/song2.png" null: 2>&1 >/dev/null)
[ "${diff%%.*}" -gt 100 ] 2>/dev/null || fail "the song stopped drawing ($diff pixels changed in a second)"

"$closer" "$wid" || fail "could not ask the window to close"
for _ in $(seq 1 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the game did not end when its window was closed"
wait "$pid"
rc=$?
pid=
[ "$rc" -eq 0 ] || fail "exit code $rc after closing the window"
echo "ok: the hostile song script was stopped, the song kept drawing, exit code 0"
