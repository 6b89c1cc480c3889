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

source "$(dirname "$0")/fresh_game.sh"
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
  await_shot "${editors[$i]}" editors 20
  sleep 1  # an editor takes keys once its first frames have run
  key Escape
  await_shot "back_$i" "${editors[$i]}" 20
  sleep 1
done
key Escape
await_shot main_again editors 20
stop
echo "ok: key 7 opens the editors menu; each item opens its editor and Escape comes back"
