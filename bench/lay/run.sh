#!/usr/bin/env bash
# Laying a 10 MB payload into both blank patchers with `vh-release lay`, each timed as
# a whole process (read the blank and the folder, digest, write) by hyperfine.
#
#   bench/lay/run.sh [LINUX_BUILD] [WINDOWS_BUILD]   (default build/linux, build/windows)
#
# Both builds must exist (Release); the blanks and vh-release are brought up to date.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
linux=$(realpath "${1:-$root/build/linux}")
windows=$(realpath "${2:-$root/build/windows}")
cmake --build "$linux" --target vh-release VH-Multilingual-Patch-blank >/dev/null
cmake --build "$windows" --target VH-Multilingual-Patch-blank >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Twelve patches of 850,000 bytes and a manifest: 10.2 MB, incompressible.
mkdir "$work/payload"
for i in $(seq -w 1 12); do
  head -c 850000 /dev/urandom >"$work/payload/FILE$i.DAT.bsdiff"
done
cp "$root/data/manifest.json" "$work/payload/"
du -sb "$work/payload" | cut -f1 | sed 's/$/ bytes of payload/'

lay="$linux/tools/vh-release/vh-release lay"
hyperfine --style basic --runs 10 --warmup 1 \
  -n "Linux blank" "$lay $linux/VH-Multilingual-Patch-blank $work/payload $work/out" \
  -n "Windows blank" "$lay $windows/VH-Multilingual-Patch-blank.exe $work/payload $work/out.exe"
ls -l "$work/out" "$work/out.exe" | awk '{print $5, $NF}'
