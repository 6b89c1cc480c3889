# The steps every end-to-end script takes with the real game, sourced after
# it has set game, closer and out and entered the virtual X server: start the
# binary and find its window, press keys, take screenshots, close the window
# and check the exit code. Any fault ends the script with the game's output.
pid=
fail() {
  echo "FAIL: $*"
  echo "--- game output:"
  cat "$out/game.log"
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  exit 1
}


# A save of our own: free play listed, the flashing-lights warning answered.
save_with_free_play() {
  export XDG_DATA_HOME="$out/home"
  rm -rf "$XDG_DATA_HOME"
  mkdir -p "$XDG_DATA_HOME/harlowpine77"
  printf '{"veskWeekDone": true, "flashing": true}\n' >"$XDG_DATA_HOME/harlowpine77/jamble.json"
}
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
# Screenshots every half second, up to $3 seconds, until the screen has
# drawn something new against screenshot $2: more than 1000 pixels differ and
# it is a drawn screen, not the near-black one of a state still loading.
await_shot() {
  local tries=$(( ${3:-10} * 2 )) diff colours
  for ((t = 0; t < tries; t++)); do
    sleep 0.5
    kill -0 "$pid" 2>/dev/null || { pid=; fail "the game died before the $1 screenshot"; }
    import -window root "$out/$1.png" || fail "no $1 screenshot"
    diff=$(compare -metric AE "$out/$2.png" "$out/$1.png" null: 2>&1 >/dev/null)
    colours=$(identify -format "%k" "$out/$1.png")
    [ "${diff%%.*}" -gt 1000 ] 2>/dev/null && [ "${colours:-0}" -ge 100 ] && return 0
  done
  fail "the $1 screen did not come after $2 within ${3:-10} s ($diff pixels differ, $colours colours)"
}
# Answers the game's save dialog: the path typed over the proposed name and
# confirmed; fails unless a file with something in it is then at the path.
save_as() {
  local dialog=
  for _ in $(seq 1 100); do
    dialog=$(xdotool search --name "^Save File$" 2>/dev/null | head -1)
    [ -n "$dialog" ] && break
    sleep 0.1
  done
  [ -n "$dialog" ] || fail "no save dialog appeared"
  sleep 1  # the dialog fills its name field
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  xdotool key --window "$dialog" --clearmodifiers ctrl+a || fail "could not select the proposed name"
  xdotool type --window "$dialog" --delay 20 "$1" || fail "could not type the path"
  sleep 0.5
  xdotool key --window "$dialog" --clearmodifiers Return || fail "could not confirm the dialog"
  for _ in $(seq 1 50); do
    [ -s "$1" ] && return 0
    sleep 0.1
  done
  fail "nothing was saved at $1"
}
past_prologue() {
  sleep 3
  if [ -f "assets/videos/Week 1 Prologue GAME.mp4" ]; then
    key Return  # skips the prologue video
    sleep 2
  fi
}

