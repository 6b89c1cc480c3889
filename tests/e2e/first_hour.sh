#!/usr/bin/env bash
# A new player's first hour, end to end: the real game from an empty home
# folder, through the title and the flashing-lights warning to the story menu,
# then every week in list order, each song played by the bot (switched on from
# the pause menu once the song runs), until free play is listed and starts a
# song; last the preferences page. Screenshots of every screen, and of each
# song every few seconds, land in the output folder.
#   first_hour.sh <game> <close_window helper> <output dir>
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

source "$(dirname "$0")/fresh_game.sh"
rm -f "$out"/*.png
: >"$out/game.log"
save="$XDG_DATA_HOME/harlowpine77/jamble.json"
weeks=($(tr -d '\r' <assets/weeks/weekList.txt))
[ "${#weeks[@]}" -gt 0 ] || fail "no weeks in assets/weeks/weekList.txt"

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
week_done() { [ -f "$save" ] && grep -q "\"$1\": *true" "$save"; }

# In a song: ENTER skips a video, moves a dialogue on, or pauses once the
# song runs. Paused, the bot is switched on (the fifth item) and the song resumed.
bot_on() {
  local song=$1
  for _ in $(seq 1 40); do
    local paused
    paused=$(count "Paused ")
    key Return 1
    if [ "$(count "Paused ")" -gt "$paused" ]; then
      shot "$song-pause" 1
      for _ in 1 2 3 4; do key Down 0.2; done
      key Return 0.4  # Botplay
      for _ in 1 2 3 4; do key Up 0.2; done
      key Return 1  # Resume
      return 0
    fi
    sleep 1
  done
  fail "$song never reached the pause menu"
}

# Plays one week from the story menu, where it is selected.
play_week() {
  local week=$1 n=$2 songs
  songs=$(grep -c '^\s*\[".*", *".*", *\[' "assets/weeks/$week.json")
  local stages
  stages=$(count "stage is:")
  key Return 0.5
  wait_log "stage is:" 30 "$stages" || fail "week $week did not start a song"
  for ((s = 1; s <= songs; s++)); do
    local song="w$n-$week-song$s"
    [ "$s" -gt 1 ] && { wait_log "stage is:" 200 $((stages + s - 1)) || fail "$song did not start"; }
    sleep 2
    shot "$song-start" 0
    [ "$s" -eq 1 ] && bot_on "$song"
    # Every 12 s a look at the stage, until the next song or the week's end.
    for i in $(seq 1 20); do
      sleep 12
      [ "$(count "stage is:")" -ge $((stages + s + 1)) ] && break
      week_done "$week" && break
      shot "$song-$i" 0
    done
  done
  for _ in $(seq 1 400); do
    week_done "$week" && break
    kill -0 "$pid" 2>/dev/null || { pid=; fail "the game died in week $week"; }
    sleep 0.5
  done
  week_done "$week" || fail "week $week was not completed"
  sleep 26  # an end-of-week video plays out (at most 20 s), then the story menu
}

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
key Return  # story mode
shot story 3
differ main story "story mode did not open"

for ((w = 0; w < ${#weeks[@]}; w++)); do
  [ "$w" -gt 0 ] && key Down 0.8
  shot "w$w-${weeks[w]}-menu" 1
  play_week "${weeks[w]}" "$w"
  shot "w$w-${weeks[w]}-after" 0
done
for week in "${weeks[@]}"; do
  week_done "$week" || fail "week $week was never completed"
done

key Escape 2  # back to the main menu
shot main-after 2
key Down      # free play follows story mode once it is listed
key Return
shot freeplay 3
differ main-after freeplay "free play is not listed after every week"
key Return
shot freeplay-song 6
grep -q "CURRENT WEEK" "$out/game.log" || fail "free play never started a song"
key Return 1.5  # pause
shot freeplay-pause 1
for _ in 1 2 3 4 5; do key Down 0.2; done
key Return 3  # Exit to menu: free play
key Escape 3  # the main menu
for _ in 1 2 3; do key Down 0.2; done
key Return 3  # options
shot options 1
key Down 0.2
key Down 0.2
key Return 2  # preferences
shot preferences 1
for i in $(seq 1 8); do
  key Down 0.3
  shot "preferences-$i" 0
done
stop
echo "ok: a fresh save played every week (${weeks[*]}) by the bot and reached free play"
