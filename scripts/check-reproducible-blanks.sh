#!/usr/bin/env bash
# Builds both blank patchers a second time in other folders and checks that
# they equal the presets' blanks byte for byte (no build paths, no time
# stamps). Slow: a whole second build of the program for each system.
#
#   scripts/check-reproducible-blanks.sh     (after the linux and windows presets are built)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
common=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DVHPATCH_WERROR=ON -DVHPATCH_TESTS=OFF)
cmake -S . -B "$work/linux" "${common[@]}" >/dev/null
cmake --build "$work/linux" --target VH-Multilingual-Patch-blank >/dev/null
cmake -S . -B "$work/windows" "${common[@]}" -DVHPATCH_TOOLS=OFF \
  -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-w64-x86_64.cmake >/dev/null
cmake --build "$work/windows" --target VH-Multilingual-Patch-blank >/dev/null
cmp "$work/linux/VH-Multilingual-Patch-blank" build/linux/VH-Multilingual-Patch-blank
cmp "$work/windows/VH-Multilingual-Patch-blank.exe" build/windows/VH-Multilingual-Patch-blank.exe
echo "both blank patchers are reproducible"
