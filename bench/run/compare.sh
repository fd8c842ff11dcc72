#!/usr/bin/env bash
# Two builds of the Linux patcher against each other on the demo game: a full
# patch run and a full restore run of each, as whole processes, in a folder
# on the disk that holds the system's temporary folder (flushes must reach a
# real disk to cost anything), with the number of file and folder flushes
# each run makes and the time spent in them, traced with strace.
#
#   bench/run/compare.sh BEFORE AFTER [BUILD_DIR] [RUNS]
#
# BEFORE and AFTER are patcher executables built with the same payload (for
# example a copy of build/linux/VH-Multilingual-Patch made before a change);
# BUILD_DIR (default build/linux) provides vh-demogame; RUNS defaults to 20.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
before=$(realpath "$1")
after=$(realpath "$2")
build=$(realpath "${3:-$root/build/linux}")
runs=${4:-20}
cmake --build "$build" --target vh-demogame >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
df -T "$work" | tail -1
"$build/tools/vh-demogame/vh-demogame" "$work/original" "$work/translated" >/dev/null
cp -r "$work/original" "$work/patched"
VHPATCH_NOPAUSE=1 "$after" "$work/patched" >/dev/null

export VHPATCH_NOPAUSE=1
fresh() { echo "rm -rf $work/game && cp -r $work/$1 $work/game && sync"; }

# Each round runs both builds, in turns that swap from one round to the
# next, so that a change in the machine's load weighs on both alike: one run
# timed as a whole process, one traced with strace -T for the number of file
# and folder flushes and the time spent in them.
seconds() {
  local start=$EPOCHREALTIME
  "$@" >/dev/null
  echo "$EPOCHREALTIME - $start" | bc
}
# Prints the number of flushes, and the milliseconds spent in file flushes and
# in folder flushes (the demo game's files all have a dot in their names, its
# folders none).
flushes() {
  strace -f -y -T -e trace=fsync,fdatasync -o "$work/trace" "$@" >/dev/null
  awk -F'[<>]' '/fsync|fdatasync/ {
      n++; name = $2; sub(/.*\//, "", name)
      if (name ~ /\./) files += $(NF - 1); else folders += $(NF - 1)
    } END {printf "%d %.1f %.1f\n", n, files * 1000, folders * 1000}' "$work/trace"
}
restore() { echo R | "$@"; }
for name in before after; do # warm-up
  eval "$(fresh original)"
  "${!name}" "$work/game" >/dev/null
done
for ((i = 0; i < runs; i++)); do
  order="before after"
  ((i % 2)) && order="after before"
  for name in $order; do
    patcher=${!name}
    eval "$(fresh original)"
    seconds "$patcher" "$work/game" >>"$work/patch-$name.wall"
    eval "$(fresh original)"
    flushes "$patcher" "$work/game" >>"$work/patch-$name.flush"
    eval "$(fresh patched)"
    seconds restore "$patcher" "$work/game" >>"$work/restore-$name.wall"
    eval "$(fresh patched)"
    restore flushes "$patcher" "$work/game" >>"$work/restore-$name.flush"
  done
done

median() { sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
for run in patch restore; do
  for name in before after; do
    wall=$(median <"$work/$run-$name.wall")
    echo "$run run, $name: median $(echo "$wall * 1000" | bc | cut -d. -f1) ms;" \
      "$(cut -d' ' -f1 "$work/$run-$name.flush" | median) flushes;" \
      "$(cut -d' ' -f2 "$work/$run-$name.flush" | median) ms in file flushes," \
      "$(cut -d' ' -f3 "$work/$run-$name.flush" | median) ms in folder flushes (medians of $runs)"
  done
done
