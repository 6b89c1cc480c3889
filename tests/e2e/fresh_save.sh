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

pid=
fail() {
  echo "FAIL: $*"
  echo "--- game output:"
  cat "$out/game.log"
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  exit 1
}

export HOME="$out/home"
export XDG_DATA_HOME="$HOME/.local/share"
rm -rf "$HOME"
mkdir -p "$HOME"
export SDL_AUDIODRIVER=dummy
cd "$(dirname "$game")"  # where the game finds its assets

start() {
  "$game" >>"$out/game.log" 2>&1 &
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
}
stop() {
  "$closer" "$wid" || fail "could not ask the window to close"
  for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "the game did not end when its window was closed"
  wait "$pid"
  local rc=$?
  pid=
  [ "$rc" -eq 0 ] || fail "exit code $rc after closing the window"
}
key() {
  xdotool key --clearmodifiers "$1" || fail "could not press $1"
  sleep "${2:-0.3}"
}
shot() {
  sleep "$2"
  kill -0 "$pid" 2>/dev/null || { pid=; fail "the game died before the $1 screenshot"; }
  import -window root "$out/$1.png" || fail "no $1 screenshot"
  local colours
  colours=$(identify -format "%k" "$out/$1.png")
  [ "${colours:-0}" -ge 3 ] || fail "the $1 screen is blank ($colours colours)"
}
differ() {
  local diff
  diff=$(compare -metric AE "$out/$1.png" "$out/$2.png" null: 2>&1 >/dev/null)
  [ "${diff%%.*}" -gt 1000 ] 2>/dev/null || fail "$3 ($diff pixels differ between $1 and $2)"
}
past_prologue() {
  sleep 3
  if [ -f "assets/videos/Week 1 Prologue GAME.mp4" ]; then
    key Return  # skips the prologue video
    sleep 2
  fi
}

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
