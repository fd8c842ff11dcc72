#!/usr/bin/env bash
# A patch run on a large release against its floor (vh-run-floor: the same
# reads, digests and flushed writes without the patch decoding), as whole
# processes with hyperfine, and its peak memory; then a profile of the patch
# run with perf when `--perf` is given.
#
# The release is, by default, one whose patch carries mostly new data (two
# unrelated ~27 MB versions of one data file, made by vh-large-release); with
# `--game`, a game-like archive whose two ~27 MB versions share most of their
# bytes, plus a small text row (vh-game-release).
#
#   bench/run/large-release.sh [--perf] [--game] [BUILD_DIR]   (default build/linux; Release)
#
# The patcher for the payload is built in BUILD_DIR-large-release (or
# BUILD_DIR-game-release); RUNS sets hyperfine's runs (default 10).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
profile=0
kind=large-release
while [[ ${1:-} == --* ]]; do
  case $1 in
    --perf) profile=1 ;;
    --game) kind=game-release ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
build=$(realpath "${1:-$root/build/linux}")
cmake --build "$build" --target "vh-$kind" vh-release vh-run-floor >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/run/vh-$kind" "$work"
payload="$build-$kind-payload"
rm -rf "$payload"
"$build/tools/vh-release/vh-release" payload --original "$work/original" \
  --translated "$work/translated" --rows "$work/release.txt" --docs "$root/tools/demo-docs" \
  --out "$payload" >/dev/null
ls -l "$payload"

patcher_build="$build-$kind"
cmake -S "$root" -B "$patcher_build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DVHPATCH_TESTS=OFF -DVHPATCH_TOOLS=OFF -DVHPATCH_PAYLOAD_DIR="$payload" >/dev/null
cmake --build "$patcher_build" --target VH-Multilingual-Patch >/dev/null
patcher="$patcher_build/VH-Multilingual-Patch"
floor="$build/bench/run/vh-run-floor"

export VHPATCH_NOPAUSE=1
# Each copy is flushed before the timed run, so that the run flushes only
# its own writes.
fresh() { echo "rm -rf $work/game && cp -r $work/original $work/game && sync"; }
eval "$(fresh)"
"$patcher" "$work/game" >/dev/null
grep -v '^#' "$work/release.txt" | while read -r row; do
  cmp "$work/game/$row" "$work/translated/$row"
done

# Other jobs on a shared machine stretch the wall time; user and system
# time show the work itself.
hyperfine --warmup 1 --runs "${RUNS:-10}" --export-json "$work/large.json" \
  --prepare "$(fresh)" -n "patch run" "$patcher $work/game" \
  --prepare "$(fresh)" -n "patch floor" "$floor patch $payload $work/game" >/dev/null
python3 - "$work/large.json" <<'PY'
import json, sys
r = {x["command"]: x for x in json.load(open(sys.argv[1]))["results"]}
floor = r["patch floor"]
for name in ("patch run", "patch floor"):
    x = r[name]
    print(f"{name}: wall {x['mean']:.2f} s (min {x['min']:.2f}, max {x['max']:.2f}), "
          f"user {x['user']:.2f} s, system {x['system']:.2f} s; "
          f"user + system {(x['user'] + x['system']) / (floor['user'] + floor['system']):.2f}x "
          f"the floor's, min wall {x['min'] / floor['min']:.2f}x the floor's")
PY

peak() { /usr/bin/time -v "$@" 2>&1 >/dev/null | awk '/Maximum resident/ {print $6}'; }
eval "$(fresh)"
echo "patch run peak RSS: $(peak "$patcher" "$work/game") KiB"
eval "$(fresh)"
echo "patch floor peak RSS: $(peak "$floor" patch "$payload" "$work/game") KiB"
originals=$(du -sk --apparent-size "$work/original" | cut -f1)
translated=$(du -sk --apparent-size "$work/translated" | cut -f1)
echo "originals: $originals KiB, translated game: $translated KiB, budget + 16 MiB: $((originals + translated + 16384)) KiB"

if [[ $profile == 1 ]]; then
  eval "$(fresh)"
  perf record -o "$work/perf.data" "$patcher" "$work/game" >/dev/null 2>&1
  perf report -i "$work/perf.data" --no-children --sort symbol 2>/dev/null |
    grep -E '^ +[0-9]' | head -15
fi
