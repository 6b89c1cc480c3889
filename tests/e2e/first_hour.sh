#!/usr/bin/env bash
# A new player's first hour, end to end, on the real game at 1280 x 720.
# From an empty home folder: the title, the flashing-lights warning, the main
# menu without free play and the story menu, where the second week is still
# shut and the first starts, with the bot switched on from the pause menu.
# Playing a whole week takes minutes, so the later steps start from the save
# song play writes at a week's end: after the first week the second starts;
# after the second, free play is listed and opens, and the remaining weeks
# start one after the other (left through the pause menu's "Exit to menu").
# Every story week and free play must be reached; a screenshot of every
# screen lands in the output folder.
#   first_hour.sh <game> <close_window helper> <output dir>
# Exit 77 (skipped) when the X tools are missing.
set -u
game=$1 closer=$2 out=$3
for tool in xvfb-run xdotool import identify compare convert; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
mkdir -p "$out"
if [ -z "${E2E_INNER:-}" ]; then
  E2E_INNER=1 exec xvfb-run -a -s "-screen 0 1280x720x24" "$0" "$game" "$closer" "$out"
fi

source "$(dirname "$0")/fresh_game.sh"
# A key held for a few frames: a tap shorter than a frame of a busy software
# renderer can fall between two reads of the keyboard.
key() {
  xdotool keydown --clearmodifiers "$1" || fail "could not press $1"
  sleep 0.12
  xdotool keyup "$1" || fail "could not release $1"
  sleep "${2:-0.3}"
}
rm -f "$out"/*.png
: >"$out/game.log"
save="$XDG_DATA_HOME/harlowpine77/jamble.json"
weeks=($(tr -d '\r' <assets/weeks/weekList.txt))
[ "${#weeks[@]}" -ge 3 ] || fail "the pack lists fewer than three weeks"
# The first song of a week, as the pause menu names it.
first_song() {
  sed -n 's/^[[:space:]]*\[[[:space:]]*"\([^"]*\)".*/\1/p' "assets/weeks/$1.json" | head -1
}

count() { grep -c "$1" "$out/game.log"; }
# Waits up to $2 seconds for the log to hold more than $3 lines matching $1.
wait_log() {
  local pattern=$1 limit=$2 before=$3
  for _ in $(seq 1 $((limit * 2))); do
    [ "$(count "$pattern")" -gt "$before" ] && return 0
    kill -0 "$pid" 2>/dev/null || { pid=; fail "the game died waiting for \"$pattern\""; }
    sleep 0.5
  done
  return 1
}
# The brightness (0 to 765) of a point of the screen.
brightness() {
  import -window root "$out/probe.png" 2>/dev/null || { echo 0; return; }
  convert "$out/probe.png" -format "%[fx:int(255*(p{$1,$2}.r+p{$1,$2}.g+p{$1,$2}.b))]" info:
}
# The story menu: a black top bar over its bright band of characters (a fade
# between screens darkens both).
in_story_menu() { [ "$(brightness 640 40)" -lt 30 ] && [ "$(brightness 640 150)" -gt 300 ]; }
# The main menu: its yellow backdrop reaches the top of the screen (the
# title's white flash and grey backdrop have blue in them).
in_main_menu() {
  import -window root "$out/probe.png" 2>/dev/null || return 1
  [ "$(convert "$out/probe.png" -format "%[fx:p{640,40}.r > 0.8 && p{640,40}.b < 0.6]" info:)" = 1 ]
}
# Waits up to $2 seconds for the condition $1.
wait_for() {
  for _ in $(seq 1 $(($2 * 2))); do
    "$1" && return 0
    kill -0 "$pid" 2>/dev/null || { pid=; fail "the game died waiting for $1"; }
    sleep 0.5
  done
  return 1
}
# $1 pressed until $2 holds, waiting $3 seconds after each press: a screen
# that is still fading in does not read the keyboard yet.
press_until() {
  for _ in 1 2 3 4; do
    key "$1" 0.2
    wait_for "$2" "$3" && { sleep 0.5; rm -f "$out/probe.png"; return 0; }
  done
  return 1
}
# ENTER on the selected week of the story menu: whether a song started.
start_week() {
  local songs
  songs=$(count "stage is:")
  key Return 0.5
  wait_log "stage is:" "${1:-10}" "$songs"
}
# In a song: ENTER moves a dialogue on or, once the song runs, pauses; checks
# that the paused song is $1.
pause_song() {
  local paused
  paused=$(count "Paused ")
  for _ in $(seq 1 40); do
    key Return 0.5
    [ "$(count "Paused ")" -gt "$paused" ] && break
  done
  [ "$(count "Paused ")" -gt "$paused" ] || fail "\"$1\" never reached the pause menu"
  tail -n 20 "$out/game.log" | grep -q "Paused $1\$" || fail "the song paused is not \"$1\""
}
# Paused: "Exit to menu", the last item, back to the story menu.
exit_to_story_menu() {
  key Up 0.2
  key Return
  wait_for in_story_menu 10 || fail "\"Exit to menu\" did not lead to the story menu"
  sleep 1
  rm -f "$out/probe.png"
}
# From the title of a save that answered the warning: to the main menu.
to_main_menu() {
  start
  past_prologue
  key Return  # skips the intro
  sleep 1.5
  press_until Return in_main_menu 4 || fail "the title did not lead to the main menu"
}
open_story_menu() {
  press_until Return in_story_menu 5 || fail "story mode did not open"
}
# The story menu, $2 rows above week $1 (a list index): that week selected
# and started; with $3 "pause", its first song paused (and named) too.
play_week() {
  local w=${weeks[$1]}
  for _ in $(seq 1 "$2"); do key Down 0.5; done
  shot "story-$w" 0.5
  start_week 20 || fail "week $w did not start"
  reached+=("$w")
  if [ "${3:-}" = pause ]; then
    pause_song "$(first_song "$w")"
    shot "$w-pause" 0.8
  else
    shot "$w-song1" 3.5
  fi
}
reached=()

# A fresh save.
start
past_prologue
shot intro 1
key Return  # skips the intro
shot title 3
key Return  # a fresh save has no answer yet: the flashing-lights warning
shot warning 2
differ title warning "ENTER on the title of a fresh save did not lead to the warning"
# ENTER keeps the lights on: after the flicker, the main menu.
press_until Return in_main_menu 4 || fail "ENTER on the warning did not lead to the main menu"
shot main 0
open_story_menu
shot story 0
key Down 0.8
shot story-second-shut 0
start_week 2 && fail "the second week (${weeks[1]}) started before the first was played"
key Up 0.8
start_week 20 || fail "the first week (${weeks[0]}) of a fresh save did not start"
reached+=("${weeks[0]}")
pause_song "$(first_song "${weeks[0]}")"
shot "${weeks[0]}-pause" 0.8
# Paused, the fifth item switches the bot on and the first resumes the song.
for _ in 1 2 3 4; do key Down 0.2; done
key Return 0.4  # Botplay
shot pause-botplay 0.5
for _ in 1 2 3 4; do key Up 0.2; done
key Return 1  # Resume
shot "${weeks[0]}-song1" 2
stop
[ -f "$save" ] || fail "no save under the fresh data folder"

# The save after the first week: the week is completed and its flag written.
printf '{"flashing": true, "quorvelWeekDone": true, "weekCompleted": {"%s": true}}\n' "${weeks[0]}" >"$save"
to_main_menu
shot main-after-first 0
differ title main-after-first "the title of a save with an answer did not lead to the main menu"
open_story_menu
play_week 1 1
stop

# The save after the second week: free play is listed, every later week open.
printf '{"flashing": true, "quorvelWeekDone": true, "veskWeekDone": true, "weekCompleted": {"%s": true, "%s": true}}\n' \
  "${weeks[0]}" "${weeks[1]}" >"$save"
to_main_menu
shot main-free-play 0
differ main-after-first main-free-play "the main menu did not list free play after the second week"
key Down  # story mode, free play, credits, options
key Return
shot freeplay 2.5
differ main-free-play freeplay "free play did not open"
reached+=(freeplay)
key Escape 2  # back to the main menu, free play selected
key Up
open_story_menu
# The menu keeps the week it was left on.
for ((i = 2; i < ${#weeks[@]} - 1; i++)); do
  play_week "$i" $((i == 2 ? 2 : 1)) pause
  exit_to_story_menu
done
play_week $((${#weeks[@]} - 1)) $((${#weeks[@]} == 3 ? 2 : 1))
stop

[ "${#reached[@]}" -eq $((${#weeks[@]} + 1)) ] || fail "reached only ${reached[*]}"
echo "ok: a fresh save reaches the title, the warning and the first week, played by the bot;"
echo "    the first week opens the second, the second lists free play and every later week: ${reached[*]}"
