#!/usr/bin/env bash
# The release kit holds its programs and nothing else, each one file that
# needs no library and no loader; copied elsewhere and run with an empty
# environment, it makes the demo release, running no program from outside
# the kit. The kit's vh-release.exe, under Wine, makes the same release byte
# for byte, rehearsing the .exe.
#   release_kit_test.sh KIT VH_DEMOGAME REPO
# Exits with 77 (skipped) when the kit has no Windows programs (no Windows
# build beside this one).
set -euo pipefail
kit=$1
demogame=$2
root=$3
for exe in blank/VH-Multilingual-Patch.exe vh-release.exe; do
  [ -f "$kit/$exe" ] || { echo "no $exe in $kit"; exit 77; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$kit" "$work/kit"
tool="$work/kit/vh-release"

kit_files=$(cd "$work/kit" && find . ! -type d | LC_ALL=C sort | sed 's|^\./||')
expected=$(printf '%s\n' blank/VH-Multilingual-Patch blank/VH-Multilingual-Patch.exe vh-release \
  vh-release.exe)
if [ "$kit_files" != "$expected" ]; then
  printf 'the kit holds:\n%s\nexpected:\n%s\n' "$kit_files" "$expected"
  exit 1
fi
# A program with neither a program interpreter nor a dynamic section is
# started by the kernel alone and loads no library.
for program in "$tool" "$work/kit/blank/VH-Multilingual-Patch"; do
  if readelf --program-headers --wide "$program" | grep -q -e INTERP -e DYNAMIC; then
    echo "$program is linked dynamically"
    exit 1
  fi
done

"$demogame" "$work/orig" "$work/trans" >/dev/null
cd "$work"
env -i PATH= "$tool" --original orig --translated trans --rows "$root/tools/vh-demogame/release.txt" \
  --docs "$root/tools/demo-docs" --out release
(cd release && sha256sum --check --quiet SHA256SUMS)
# The payload is the committed demo payload, which `vh-release payload` makes.
diff -r "$root/data" release/payload

# The same release from vh-release.exe, run as on Windows from the same
# folders (Wine shows the Linux root as drive Z:, and the current folder's
# relative names as they are).
sh "$root/scripts/wine-run.sh" --prefix "$root/build/wine-prefix" "$work/kit/vh-release.exe" \
  --original orig --translated trans --rows "Z:$root/tools/vh-demogame/release.txt" \
  --docs "Z:$root/tools/demo-docs" --out release-windows >windows.txt
grep -qx "The Linux patcher is laid but not rehearsed: it runs only on Linux." windows.txt
grep -q '^rehearsal (Windows): answered R: ' windows.txt
if ! diff -r release release-windows; then
  echo "vh-release.exe made another release"
  exit 1
fi

# The draft names the same rows as the demo's release file.
env -i PATH= "$tool" init --original orig --translated trans >draft.txt
rows() { grep -v -e '^#' -e '^$' "$1" | sort; }
if ! diff <(rows "$root/tools/vh-demogame/release.txt") <(rows draft.txt); then
  echo "the draft's rows differ from the demo's release file"
  exit 1
fi
echo "PASS: the kit made the demo release with an empty environment, vh-release.exe the same under Wine"
