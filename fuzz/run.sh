#!/usr/bin/env bash
# Runs each fuzz target for a fixed time on a corpus seeded from the tests.
#   fuzz/run.sh <build folder configured with -DQUORVEL_FUZZ=ON> [seconds per target]
# Any crash, leak-free abort or hang fails the run; libFuzzer leaves the input
# as crash-* in the build folder's fuzz-runs/ to become a test case.
set -euo pipefail
build=$(cd "$1" && pwd)
seconds=${2:-20}
src=$(cd "$(dirname "$0")/.." && pwd)
runs="$build/fuzz-runs"
mkdir -p "$runs"

seed() {  # seed <target> <files...>
  local dir="$runs/seeds-$1"
  shift
  rm -rf "$dir"
  mkdir -p "$dir"
  local f
  for f in "$@"; do [ -f "$f" ] && cp "$f" "$dir/$(echo "$f" | tr '/' '_')"; done
  echo "$dir"
}

shopt -s nullglob globstar
json_seeds=$(seed json "$src"/tests/fixtures/broken/**/*.json "$src"/content/weeks/*.json "$src"/content/**/*.json)
chart_seeds=$(seed chart "$src"/tests/fixtures/broken/charts/*.json)
atlas_seeds=$(seed atlas "$src"/fuzz/seeds/atlas/*)
ogg_seeds=$(seed ogg)
# Two short tones, one a chain of two links, made as the sound tests make theirs.
ffmpeg -loglevel error -y -f lavfi -i "sine=frequency=440:duration=0.1" -ac 2 -c:a libvorbis "$ogg_seeds/tone.ogg"
ffmpeg -loglevel error -y -f lavfi -i "sine=frequency=220:duration=0.1" -ar 22050 -ac 1 -c:a libvorbis "$ogg_seeds/mono.ogg"
cat "$ogg_seeds/tone.ogg" "$ogg_seeds/mono.ogg" >"$ogg_seeds/chain.ogg"

status=0
for t in json chart atlas ogg; do
  seeds_var="${t}_seeds"
  corpus="$runs/corpus-$t"
  mkdir -p "$corpus"
  echo "fuzz_$t: $seconds s"
  (
    cd "$runs"
    ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
      -print_final_stats=1 "$corpus" "${!seeds_var}" >"$runs/fuzz_$t.log" 2>&1
  ) || { status=1; echo "fuzz_$t failed:"; tail -n 40 "$runs/fuzz_$t.log"; }
done
exit $status
