#!/usr/bin/env bash
# Builds the release kit and writes it into a folder:
#   DIR/vh-release                          the release tool (Linux x86-64)
#   DIR/vh-release.exe                      the release tool (Windows x64)
#   DIR/blank/VH-Multilingual-Patch.exe     the blank Windows patcher
#   DIR/blank/VH-Multilingual-Patch         the blank Linux patcher
# Each program is one self-contained file (the Linux ones fully static). The
# kit is relocatable and serves both systems: copy or unzip the folder
# anywhere and run DIR/vh-release on Linux, DIR\vh-release.exe on Windows.
#
#   scripts/make-release-kit.sh DIR
set -euo pipefail
if [ $# -ne 1 ]; then
  sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "$1")
if [ -e "$out" ] && [ -n "$(ls -A "$out" 2>/dev/null || echo file)" ]; then
  echo "make-release-kit: $out exists and is not an empty folder" >&2
  exit 1
fi
cd "$root"
bash scripts/install-deps.sh --kit

# The Windows programs first: the native build's kit takes them from
# build/windows.
cmake --preset windows >/dev/null
cmake --build --preset windows --target VH-Multilingual-Patch-blank vh-release
cmake --preset linux >/dev/null
cmake --build --preset linux --target vh-release-kit

mkdir -p "$out"
cp -r build/linux/release-kit/. "$out/"
echo "Release kit written to $out:"
(cd "$out" && find . -type f | sort | sed 's|^\./|  |')
