#!/usr/bin/env bash
# Builds the patcher with the demo payload, lays out the demo game in
# build/demo-game, copies the patcher into it and runs it there as a player
# would: the real dialogue, closing pause included.
#
#   scripts/demo.sh [FOLDER]     (default: build/demo-game)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
game=$(realpath -m "${1:-build/demo-game}")

# A build of its own, of the two programs the demo runs: no tests and no
# release tool (the payload is laid in by vh-lay, which has no differ), so
# that neither libdivsufsort nor any source package is needed.
build=build/demo
bash scripts/install-deps.sh --demo
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVHPATCH_TESTS=OFF \
  -DVHPATCH_RELEASE_TOOL=OFF >/dev/null
cmake --build "$build" --target VH-Multilingual-Patch vh-demogame >/dev/null

echo "Laying out the demo game in $game ..."
rm -rf "$game" "$game.translated"
"$build/tools/vh-demogame/vh-demogame" "$game" "$game.translated" >/dev/null
rm -rf "$game.translated"
cp "$build/VH-Multilingual-Patch" "$game/"
echo

cd "$game"
status=0
./VH-Multilingual-Patch || status=$?

cat <<MSG


The patcher ended with exit status $status.
Run it again to see the restore offered (answer R to put the originals back):
  (cd "$game" && ./VH-Multilingual-Patch)
MSG
