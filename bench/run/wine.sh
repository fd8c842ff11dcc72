#!/usr/bin/env bash
# A full patch run and a full restore run of the demo game by the Windows
# patcher under Wine, with no other program holding any file: what the test
# for files in use and the waits for a held file cost when nothing is held.
# Given several patchers (say, one built before a change and one after), it
# times each of them on the same game.
#
#   bench/run/wine.sh [PATCHER.exe ...]
#
# Each is run 20 times after two warm-ups, on a fresh copy of the game.
# Default: build/windows/VH-Multilingual-Patch.exe. The demo game comes from
# build/linux (a Release build).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$root/build/linux
cmake --build "$build" --target vh-demogame >/dev/null
patchers=("$@")
[ ${#patchers[@]} -gt 0 ] || patchers=("$root/build/windows/VH-Multilingual-Patch.exe")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/tools/vh-demogame/vh-demogame" "$work/original" "$work/translated" >/dev/null
wine="$root/scripts/wine-run.sh"
export VHPATCH_NOPAUSE=1
cp -r "$work/original" "$work/patched"
(cd "$work" && "$wine" "$(realpath "${patchers[0]}")" patched >/dev/null)

# Each copy is flushed before the timed run, so that the run flushes only
# its own writes.
fresh() { echo "rm -rf $work/game && cp -r $work/$1 $work/game && sync"; }
patch=() restore=()
for p in "${patchers[@]}"; do
  exe=$(realpath "$p")
  patch+=(--prepare "$(fresh original)" -n "patch run, $p" "$wine $exe game")
  restore+=(--prepare "$(fresh patched)" -n "restore run, $p" "sh -c 'echo R | $wine $exe game'")
done
cd "$work"
hyperfine --warmup 2 --runs 20 --export-markdown "$work/patch.md" "${patch[@]}"
hyperfine --warmup 2 --runs 20 --export-markdown "$work/restore.md" "${restore[@]}"
cat "$work/patch.md" "$work/restore.md"
