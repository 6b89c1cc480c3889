# Shared by the scripts that play the real game from a fresh save: sourced
# after they set game, closer and out and entered the virtual X server.
# Starts, drives, photographs and closes the game; any fault ends the script.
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

