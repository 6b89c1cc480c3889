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

pid=
fail() {
  echo "FAIL: $*"
  echo "--- game output:"
  cat "$out/game.log"
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  exit 1
}

# A save of our own: free play listed, the flashing-lights warning answered.
export XDG_DATA_HOME="$out/home"
rm -rf "$XDG_DATA_HOME"
mkdir -p "$XDG_DATA_HOME/harlowpine77"
printf '{"veskWeekDone": true, "flashing": true}\n' >"$XDG_DATA_HOME/harlowpine77/jamble.json"
export SDL_AUDIODRIVER=dummy

cd "$(dirname "$game")"  # where the game finds its assets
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
  local colours
  colours=$(identify -format "%k" "$out/$1.png")
  [ "${colours:-0}" -ge 3 ] || fail "the $1 screen is blank ($colours colours)"
}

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
echo "ok: title, main menu, free play and a song, exit code 0"
