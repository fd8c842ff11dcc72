#!/usr/bin/env bash
# vh-release end to end against `vh-release payload` alone, on the demo game:
# both make the demo payload from the same inputs; the whole release also lays it into
# both patchers, writes SHA256SUMS and rehearses the release (patch run,
# second run, restore, each checked). Prints a Markdown table: wall time
# (mean and fastest run) and CPU time of the process and its children.
# With --wine, the kit's vh-release.exe makes the same release under Wine
# too (rehearsing the .exe), a row of its own; Wine's server is no child of
# the run, so that row's CPU time leaves out what the server does.
#
#   bench/release/run.sh [--build DIR] [--runs N] [--wine]
#
# DIR is a native build that has vh-demogame and the
# vh-release-kit target (default build/linux, built here if needed); its
# kit needs the Windows programs from build/windows.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build/linux"
runs=10
wine=
while [[ $# -gt 0 ]]; do
  case "$1" in
    --build) build=$(realpath "$2"); shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --wine) wine=1; shift ;;
    *) sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 1 ;;
  esac
done
cmake --build "$build" --parallel 2 --target vh-demogame vh-release-kit >/dev/null
kit="$build/release-kit"
[ -f "$kit/blank/VH-Multilingual-Patch.exe" ] || { echo "the kit has no Windows blank" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/tools/vh-demogame/vh-demogame" "$work/original" "$work/translated" >/dev/null
inputs="--original $work/original --translated $work/translated"
inputs+=" --rows $root/tools/vh-demogame/release.txt --docs $root/tools/demo-docs"

commands=(--prepare "rm -rf $work/payload" -n "vh-release payload"
  "$kit/vh-release payload $inputs --out $work/payload"
  --prepare "rm -rf $work/release" -n "vh-release" "$kit/vh-release $inputs --out $work/release")
if [ -n "$wine" ]; then
  [ -f "$kit/vh-release.exe" ] || { echo "the kit has no vh-release.exe" >&2; exit 1; }
  # (Wine's server started before the runs, as on a machine already running it.)
  sh "$root/scripts/wine-run.sh" cmd.exe /c exit 0
  commands+=(--prepare "rm -rf $work/release-windows" -n "vh-release.exe (Wine)"
    "sh $root/scripts/wine-run.sh $kit/vh-release.exe $inputs --out $work/release-windows")
fi
hyperfine --style basic --runs "$runs" --warmup 1 --export-json "$work/times.json" \
  "${commands[@]}" >&2

python3 - "$work/times.json" <<'PY'
import json, sys
times = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
base = times["vh-release payload"]
def cpu(r):
    return r["user"] + r["system"]
print("| command | wall, mean (s) | ratio | wall, fastest (s) | ratio | CPU, user+sys (s) | ratio |")
print("|---|---|---|---|---|---|---|")
for name, r in times.items():
    print(f"| {name} | {r['mean']:.2f} ± {r['stddev']:.2f} | {r['mean'] / base['mean']:.2f}x"
          f" | {r['min']:.2f} | {r['min'] / base['min']:.2f}x"
          f" | {cpu(r):.2f} | {cpu(r) / cpu(base):.2f}x |")
PY
