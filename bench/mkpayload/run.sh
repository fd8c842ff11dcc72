#!/usr/bin/env bash
# `vh-release payload` against the classic bsdiff command: both make the demo payload
# from the synthetic game (vh-demogame); hyperfine times them, and the patch
# sizes are compared file by file. Prints a Markdown summary.
#
#   bench/mkpayload/run.sh [--demogame PATH] [--release PATH] [--runs N]
#
# Without both tool paths, the tools are built in build/bench-mkpayload.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
demogame=
release=
runs=5
while [[ $# -gt 0 ]]; do
  case "$1" in
    --demogame) demogame=$2; shift 2 ;;
    --release) release=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    *) sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 1 ;;
  esac
done
if [[ -z $demogame || -z $release ]]; then
  build="$root/build/bench-mkpayload"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVHPATCH_TESTS=OFF >/dev/null
  cmake --build "$build" --parallel 2 --target vh-demogame vh-release >/dev/null
  demogame=${demogame:-$build/tools/vh-demogame/vh-demogame}
  release=${release:-$build/tools/vh-release/vh-release}
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$demogame" "$work/original" "$work/translated"
rows="$root/tools/vh-demogame/release.txt"
docs="$root/tools/demo-docs"
inputs="--original $work/original --translated $work/translated --rows $rows --docs $docs"

hyperfine --style basic --runs "$runs" --warmup 1 --export-json "$work/times.json" \
  --prepare "rm -rf $work/vh" -n "vh-release payload" "$release payload $inputs --out $work/vh" \
  --prepare "rm -rf $work/vh1" -n "vh-release payload --threads 1" \
  "$release payload --threads 1 $inputs --out $work/vh1" \
  --prepare "rm -rf $work/classic" -n "classic bsdiff script" \
  "$here/classic-payload.sh $work/original $work/translated $rows $docs $work/classic" >&2

cmp "$work/vh/manifest.json" "$work/classic/manifest.json"
python3 - "$work" <<'PY'
import json, os, sys
work = sys.argv[1]
times = {r["command"]: r for r in json.load(open(os.path.join(work, "times.json")))["results"]}
def cpu(r):
    return r["user"] + r["system"]
classic = times["classic bsdiff script"]
print("| command | wall time (s) | wall ratio | CPU time, user+sys (s) | CPU ratio |")
print("|---|---|---|---|---|")
for name, r in times.items():
    print(f"| {name} | {r['mean']:.2f} ± {r['stddev']:.2f} | {r['mean'] / classic['mean']:.2f}x"
          f" | {cpu(r):.2f} | {cpu(r) / cpu(classic):.2f}x |")
print()
patches = sorted(f for f in os.listdir(os.path.join(work, "vh")) if f.endswith(".bsdiff"))
total_vh = total_classic = 0
print("| patch | vh-release payload (bytes) | classic bsdiff (bytes) | ratio |")
print("|---|---|---|---|")
for p in patches:
    a = os.path.getsize(os.path.join(work, "vh", p))
    b = os.path.getsize(os.path.join(work, "classic", p))
    total_vh += a
    total_classic += b
    print(f"| {p} | {a} | {b} | {a / b:.3f} |")
print(f"| **total** | **{total_vh}** | **{total_classic}** | **{total_vh / total_classic:.3f}** |")
PY
