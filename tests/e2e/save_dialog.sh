#!/usr/bin/env bash
# The real save dialog (zenity) under a virtual X server: xdotool types a path
# into it and presses Enter; the file must then hold exactly the text saved.
#   save_dialog.sh <e2e_save_dialog program> <output dir>
# Exit 77 (skipped) when zenity or the X tools are missing.
set -u
prog=$1 out=$2
for tool in xvfb-run xdotool zenity; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
mkdir -p "$out"
if [ -z "${E2E_INNER:-}" ]; then
  E2E_INNER=1 exec xvfb-run -a -s "-screen 0 1280x720x24" "$0" "$prog" "$out"
fi

pid=
fail() {
  echo "FAIL: $*"
  echo "--- output:"
  cat "$out/dialog.log"
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  exit 1
}

export HOME="$out/home"
rm -rf "$HOME" "$out/chosen"
mkdir -p "$HOME" "$out/chosen"
target="$out/chosen/week1.json"
text=$(printf '{\n\t"weekName": "Week 1",\n\t"storyName": "Quorvel Field \xe2\x9c\x93"\n}')

"$prog" "$text" "../../week1.json" >"$out/dialog.log" 2>&1 &
pid=$!

wid=
for _ in $(seq 1 200); do
  wid=$(xdotool search --name "^Save File$" 2>/dev/null | head -1)
  [ -n "$wid" ] && break
  kill -0 "$pid" 2>/dev/null || { pid=; fail "the program ended before the dialog appeared"; }
  sleep 0.1
done
[ -n "$wid" ] || fail "no save dialog appeared"
sleep 1  # the dialog fills its name field
xdotool windowfocus --sync "$wid" 2>/dev/null || true
xdotool key --window "$wid" --clearmodifiers ctrl+a || fail "could not select the name"
xdotool type --window "$wid" --delay 20 "$target" || fail "could not type the path"
sleep 0.5
xdotool key --window "$wid" --clearmodifiers Return || fail "could not press Enter"

for _ in $(seq 1 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "no answer after Enter"
wait "$pid"
rc=$?
pid=
[ "$rc" -eq 0 ] || fail "the save did not complete (exit $rc)"
grep -q "^complete " "$out/dialog.log" || fail "no complete event"
[ -f "$target" ] || fail "no file at $target"
[ "$(cat "$target")" = "$text" ] || fail "the file does not hold the text: $(cat "$target")"
ls "$out/chosen" | grep -q tmp && fail "a temporary file was left"
echo "saved through the real dialog: $target"
exit 0
