#!/usr/bin/env bash
# A full patch run and a full restore run of the demo game, each against its
# floor (vh-run-floor: the same reads, digests and flushed writes without the
# patch decoding), and an update run of the game patched by an earlier
# release beside a patch run, as whole processes with hyperfine; then peak
# memory with /usr/bin/time -v.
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
# The game as an earlier release left it: a target patched in place and a
# derived target hold that release's translation, its language list differs,
# and it did not add one derived target that this release adds.
cp -r "$work/patched" "$work/earlier"
echo "the earlier release's fonts" >"$work/earlier/DATA/FONTS.DAT"
echo "the earlier release's script" >"$work/earlier/SCRIPT/PtSCRIPT.DAT"
echo "EN PT" >"$work/earlier/LANGUAGE.TXT"
rm "$work/earlier/SCRIPT/SpSCRIPT.DAT"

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
# The update builds every target from the backup's originals as a patch run
# builds them from the game's.
hyperfine --warmup 1 --runs "${RUNS:-10}" --export-markdown "$work/update.md" --export-json "$work/update.json" \
  --prepare "$(fresh original)" -n "patch run" "$patcher $work/game" \
  --prepare "$(fresh earlier)" -n "update run" "sh -c 'echo U | $patcher $work/game'"
cat "$work/patch.md" "$work/restore.md" "$work/update.md"
# Wall times move with the disk's flushes; processor time (user + system,
# children included) shows the work itself.
python3 - "$work/patch.json" "$work/restore.json" "$work/update.json" <<'PY'
import json, sys
runs = lambda path: {x["command"]: x for x in json.load(open(path))["results"]}
cpu = lambda x: x["user"] + x["system"]
for path, floor_name in zip(sys.argv[1:3], ("patch floor", "restore floor")):
    r = runs(path)
    floor = cpu(r[floor_name])
    for name, x in r.items():
        print(f"{name}: CPU {cpu(x) * 1000:.1f} ms, {cpu(x) / floor:.2f}x the floor's")
r = runs(sys.argv[3])
x, patch = cpu(r["update run"]), cpu(r["patch run"])
print(f"update run: CPU {x * 1000:.1f} ms, {x / patch:.2f}x the patch run's")
PY

peak() { /usr/bin/time -v "$@" 2>&1 >/dev/null | awk '/Maximum resident/ {print $6}'; }
eval "$(fresh original)"
echo "patch run peak RSS: $(peak "$patcher" "$work/game") KiB"
eval "$(fresh patched)"
echo "restore run peak RSS: $(echo R | peak "$patcher" "$work/game") KiB"
eval "$(fresh earlier)"
echo "update run peak RSS: $(echo U | peak "$patcher" "$work/game") KiB"
originals=$(du -sk --apparent-size "$work/original" | cut -f1)
translated=$(du -sk --apparent-size "$work/translated" | cut -f1)
echo "originals: $originals KiB, translated game: $translated KiB"
