#!/usr/bin/env bash
# From a fresh save (an empty home folder): the title, the warning, the main
# menu, key 7 into the editors menu, and each of its five items into its
# editor and back on Escape, with a screenshot of each screen.
#   editors_menu.sh <game> <close_window helper> <output dir>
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
key Return  # skips the intro
shot title 5
key Return  # a fresh save: the flashing-lights warning
sleep 3
key Return  # keeps the lights on, then the main menu
shot main 3
key 7
shot editors 3
differ main editors "key 7 did not open the editors menu"
editors=(week menu_character dialogue dialogue_portrait character)
for ((i = 0; i < 5; i++)); do
  for ((d = 0; d < i; d++)); do key Down; done
  key Return
  shot "${editors[$i]}" 3
  differ editors "${editors[$i]}" "item $i did not open its editor"
  key Escape
  shot "back_$i" 3
  differ "${editors[$i]}" "back_$i" "Escape did not leave editor $i"
done
key Escape
shot main_again 3
differ editors main_again "back did not leave the editors menu"
stop
echo "ok: key 7 opens the editors menu; each item opens its editor and Escape comes back"
