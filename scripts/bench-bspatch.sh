#!/usr/bin/env bash
# Benchmarks of the patch engine, printing the figures that
# bench/bspatch/RESULTS.md records:
#   1. the bzip2 reader against libbz2 on identical streams (Google Benchmark),
#   2. vh-bspatch against the classic bspatch on a 15 MB pair, as whole
#      processes (hyperfine), with the read + write + SHA-256 floor beside them,
#   3. peak memory of both (/usr/bin/time).
#   scripts/bench-bspatch.sh [BUILD_DIR]     default: build/linux (a Release build)
# Needs bsdiff, bspatch, hyperfine, /usr/bin/time (package "time") and python3.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
build="${1:-build/linux}"
cmake --build "$build" --target vh-bspatch bspatch_decoder_bench bspatch-bench-pair \
  bspatch-io-floor -j2 >/dev/null
bin="$build/bench/bspatch"
tool="$build/tools/vh-bspatch/vh-bspatch"

work="$(mktemp -d "${TMPDIR:-/tmp}/vh-bench-bspatch.XXXXXX")"
trap 'rm -rf "$work"' EXIT
"$bin/bspatch-bench-pair" "$work"
bsdiff "$work/old" "$work/new" "$work/patch"
"$tool" "$work/old" "$work/patch" "$work/check" && cmp -s "$work/check" "$work/new"
echo "pair: old $(stat -c %s "$work/old") B, new $(stat -c %s "$work/new") B, patch $(stat -c %s "$work/patch") B"

echo
echo "== 1. bzip2 reader vs libbz2 (median of 5; stream 0: the patch's difference block, 1: ordinary data)"
VHPATCH_BENCH_PATCH="$work/patch" "$bin/bspatch_decoder_bench" --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true --benchmark_out="$work/decoder.json" \
  --benchmark_out_format=json >/dev/null 2>&1
python3 - "$work/decoder.json" <<'PY'
import json, sys
runs = {b["run_name"]: b for b in json.load(open(sys.argv[1]))["benchmarks"] if b["aggregate_name"] == "median"}
for arg, label in (("0", "difference block of the 15 MB patch"), ("1", "ordinary data, 20 MB")):
    ours, ref = runs[f"ours/stream:{arg}"], runs[f"libbz2/stream:{arg}"]
    print(f"{label}: ours {ours['real_time']:.1f} ms ({ours['bytes_per_second']/1e6:.0f} MB/s), "
          f"libbz2 {ref['real_time']:.1f} ms ({ref['bytes_per_second']/1e6:.0f} MB/s), "
          f"speed ratio {ref['real_time']/ours['real_time']:.2f}x")
PY

echo
echo "== 2. whole process, 15 MB pair (hyperfine, mean of 30; output files removed before each run)"
hyperfine -N -w 3 -r 30 --prepare "rm -f $work/out-vh $work/out-classic $work/out-floor" \
  --export-json "$work/hyperfine.json" \
  -n vh-bspatch "$tool $work/old $work/patch $work/out-vh" \
  -n bspatch "bspatch $work/old $work/out-classic $work/patch" \
  -n io-floor "$bin/bspatch-io-floor $work/old $work/patch $work/new $work/out-floor" \
  >/dev/null 2>&1
python3 - "$work/hyperfine.json" <<'PY'
import json, sys
r = {x["command"]: x for x in json.load(open(sys.argv[1]))["results"]}
classic = r["bspatch"]["mean"]
for name in ("vh-bspatch", "bspatch", "io-floor"):
    x = r[name]
    print(f"{name}: {x['mean']*1000:.1f} ms ± {x['stddev']*1000:.1f} (user {x['user']*1000:.1f}, "
          f"system {x['system']*1000:.1f}), {x['mean']/classic:.2f}x the classic bspatch")
PY

echo
echo "== 3. peak memory (maximum resident set)"
sizes=$(( $(stat -c %s "$work/old") + $(stat -c %s "$work/patch") + $(stat -c %s "$work/new") ))
budget=$(( sizes / 1024 + 8192 ))
ours=$(/usr/bin/time -f %M "$tool" "$work/old" "$work/patch" "$work/out-vh" 2>&1 >/dev/null)
classic=$(/usr/bin/time -f %M bspatch "$work/old" "$work/out-classic" "$work/patch" 2>&1 >/dev/null)
echo "vh-bspatch: $ours KiB; bspatch: $classic KiB; budget old + patch + new + 8 MiB: $budget KiB"
