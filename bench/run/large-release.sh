#!/usr/bin/env bash
# A patch run on a release whose patch carries mostly new data (two
# unrelated ~27 MB versions of one data file, made by vh-large-release),
# against its floor (vh-run-floor: the same reads, digests and flushed
# writes without the patch decoding), as whole processes with hyperfine;
# then a profile of the patch run with perf when `--perf` is given.
#
#   bench/run/large-release.sh [--perf] [BUILD_DIR]   (default build/linux; a Release build)
#
# The patcher for this payload is built in BUILD_DIR-large-release.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
profile=0
if [[ ${1:-} == --perf ]]; then
  profile=1
  shift
fi
build=$(realpath "${1:-$root/build/linux}")
cmake --build "$build" --target vh-large-release vh-release vh-run-floor >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/run/vh-large-release" "$work"
payload="$build-large-release-payload"
rm -rf "$payload"
"$build/tools/vh-release/vh-release" payload --original "$work/original" \
  --translated "$work/translated" --rows "$work/release.txt" --docs "$root/tools/demo-docs" \
  --out "$payload" >/dev/null
ls -l "$payload"

patcher_build="$build-large-release"
cmake -S "$root" -B "$patcher_build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DVHPATCH_TESTS=OFF -DVHPATCH_TOOLS=OFF -DVHPATCH_PAYLOAD_DIR="$payload" >/dev/null
cmake --build "$patcher_build" --target VH-Multilingual-Patch >/dev/null
patcher="$patcher_build/VH-Multilingual-Patch"
floor="$build/bench/run/vh-run-floor"

export VHPATCH_NOPAUSE=1
fresh() { echo "rm -rf $work/game && cp -r $work/original $work/game"; }
eval "$(fresh)"
"$patcher" "$work/game" >/dev/null
cmp "$work/game/DATA/WORLD.DAT" "$work/translated/DATA/WORLD.DAT"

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

if [[ $profile == 1 ]]; then
  eval "$(fresh)"
  perf record -o "$work/perf.data" "$patcher" "$work/game" >/dev/null 2>&1
  perf report -i "$work/perf.data" --no-children --sort symbol 2>/dev/null |
    grep -E '^ +[0-9]' | head -15
fi
