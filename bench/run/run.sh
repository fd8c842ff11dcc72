#!/usr/bin/env bash
# A full patch run and a full restore run of the demo game, each against its
# floor (vh-run-floor: the same reads, digests and flushed writes without the
# patch decoding), as whole processes with hyperfine; then peak memory with
# /usr/bin/time -v.
#
#   bench/run/run.sh [BUILD_DIR]      (default build/linux; needs a Release build)
#   RUNS sets hyperfine's runs per command (default 10).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath "${1:-$root/build/linux}")
cmake --build "$build" --target VH-Multilingual-Patch vh-demogame vh-run-floor >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/tools/vh-demogame/vh-demogame" "$work/original" "$work/translated" >/dev/null
patcher="$build/VH-Multilingual-Patch"
floor="$build/bench/run/vh-run-floor"
payload="$root/data"
cp -r "$work/original" "$work/patched"
VHPATCH_NOPAUSE=1 "$patcher" "$work/patched" >/dev/null

export VHPATCH_NOPAUSE=1
# Each copy is flushed before the timed run, so that the run flushes only
# its own writes.
fresh() { echo "rm -rf $work/game && cp -r $work/$1 $work/game && sync"; }

# eatmydata turns fsync into a no-op: the difference is what the flushes
# that keep the backup and the originals safe cost.
hyperfine --warmup 1 --runs "${RUNS:-10}" --export-markdown "$work/patch.md" --export-json "$work/patch.json" \
  --prepare "$(fresh original)" -n "patch run" "$patcher $work/game" \
  --prepare "$(fresh original)" -n "patch floor" "$floor patch $payload $work/game" \
  --prepare "$(fresh original)" -n "patch run, flushes off" "eatmydata $patcher $work/game"
hyperfine --warmup 1 --runs "${RUNS:-10}" --export-markdown "$work/restore.md" --export-json "$work/restore.json" \
  --prepare "$(fresh patched)" -n "restore run" "sh -c 'echo R | $patcher $work/game'" \
  --prepare "$(fresh patched)" -n "restore floor" "$floor restore $payload $work/game" \
  --prepare "$(fresh patched)" -n "restore run, flushes off" "sh -c 'echo R | eatmydata $patcher $work/game'"
cat "$work/patch.md" "$work/restore.md"
# Wall times move with the disk's flushes; processor time (user + system,
# children included) shows the work itself.
python3 - "$work/patch.json" "$work/restore.json" <<'PY'
import json, sys
for path, floor_name in zip(sys.argv[1:], ("patch floor", "restore floor")):
    r = {x["command"]: x for x in json.load(open(path))["results"]}
    floor = r[floor_name]["user"] + r[floor_name]["system"]
    for name, x in r.items():
        cpu = x["user"] + x["system"]
        print(f"{name}: CPU {cpu * 1000:.1f} ms, {cpu / floor:.2f}x the floor's")
PY

peak() { /usr/bin/time -v "$@" 2>&1 >/dev/null | awk '/Maximum resident/ {print $6}'; }
eval "$(fresh original)"
echo "patch run peak RSS: $(peak "$patcher" "$work/game") KiB"
eval "$(fresh patched)"
echo "restore run peak RSS: $(echo R | peak "$patcher" "$work/game") KiB"
originals=$(du -sk --apparent-size "$work/original" | cut -f1)
translated=$(du -sk --apparent-size "$work/translated" | cut -f1)
echo "originals: $originals KiB, translated game: $translated KiB"
