#!/usr/bin/env bash
# Whether smaller bzip2 blocks make a patch decode faster with our reader:
# takes the large game-like release's patch (vh-game-release, vh-release payload),
# compresses its three streams again at each block size (levels 9 down to 1,
# i.e. 900k down to 100k blocks) and, as "pick", each stream at the smallest
# block size that makes that stream at most 0.5 % larger, and gives each
# patch's size and the CPU time of vh-bspatch applying it (perf stat,
# task-clock, RUNS runs, default 10).
#
#   bench/bspatch/block-sizes.sh [BUILD_DIR]    (default build/linux; a Release build)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath "${1:-$root/build/linux}")
cmake --build "$build" --target vh-game-release vh-release vh-bspatch >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/run/vh-game-release" "$work"
"$build/tools/vh-release/vh-release" payload --original "$work/original" \
  --translated "$work/translated" --rows "$work/release.txt" --docs "$root/tools/demo-docs" \
  --out "$work/payload" >/dev/null
old="$work/original/DATA/WORLD.DAT"
new="$work/translated/DATA/WORLD.DAT"

python3 - "$work/payload/WORLD.DAT.bsdiff" "$work" <<'PY'
import bz2, struct, sys
patch = open(sys.argv[1], "rb").read()
def offt(b):
    v = struct.unpack("<q", b)[0]
    return -(v & 0x7fffffffffffffff) if v < 0 else v
ctrl_len, diff_len, new_size = offt(patch[8:16]), offt(patch[16:24]), offt(patch[24:32])
streams = [patch[32:32 + ctrl_len], patch[32 + ctrl_len:32 + ctrl_len + diff_len],
           patch[32 + ctrl_len + diff_len:]]
raw = [bz2.decompress(s) for s in streams]
def write(name, c):
    head = b"BSDIFF40" + struct.pack("<qqq", len(c[0]), len(c[1]), new_size)
    open(f"{sys.argv[2]}/patch-{name}", "wb").write(head + b"".join(c))
by_level = {level: [bz2.compress(r, level) for r in raw] for level in range(1, 10)}
for level, c in by_level.items():
    write(level, c)
pick = []
for i in range(3):
    level = min(l for l in range(1, 10) if len(by_level[l][i]) <= len(by_level[9][i]) * 1.005)
    pick.append(level)
    print(f"stream {i}: {len(raw[i])} B raw, level 9 {len(by_level[9][i])} B, picked level {level} {len(by_level[level][i])} B")
write("pick", [by_level[pick[i]][i] for i in range(3)])
PY

tool="$build/tools/vh-bspatch/vh-bspatch"
base=$(stat -c %s "$work/patch-9")
for level in 9 8 7 6 5 3 1 pick; do
  p="$work/patch-$level"
  "$tool" "$old" "$p" "$work/out" && cmp -s "$work/out" "$new"
  size=$(stat -c %s "$p")
  ms=$(perf stat -r "${RUNS:-10}" -x, -e task-clock "$tool" "$old" "$p" "$work/out" 2>&1 >/dev/null |
    awk -F, '/task-clock/ {printf "%.1f", $1}')
  echo "level $level: patch $size B ($(python3 -c "print(f'{($size / $base - 1) * 100:+.2f}')") %), vh-bspatch $ms ms of CPU (mean of ${RUNS:-10})"
done
