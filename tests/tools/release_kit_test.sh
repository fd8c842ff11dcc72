#!/usr/bin/env bash
# The release kit holds its programs and nothing else, each one file that
# needs no library and no loader; copied elsewhere and run with an empty
# environment, it makes the demo release, running no program from outside
# the kit.
#   release_kit_test.sh KIT VH_DEMOGAME REPO
# Exits with 77 (skipped) when the kit has no Windows blank (no Windows
# build beside this one).
set -euo pipefail
kit=$1
demogame=$2
root=$3
[ -f "$kit/blank/VH-Multilingual-Patch.exe" ] || { echo "no Windows blank in $kit"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$kit" "$work/kit"
tool="$work/kit/vh-release"

kit_files=$(cd "$work/kit" && find . ! -type d | LC_ALL=C sort | sed 's|^\./||')
expected=$(printf '%s\n' blank/VH-Multilingual-Patch blank/VH-Multilingual-Patch.exe vh-release)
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

# The draft names the same rows as the demo's release file.
env -i PATH= "$tool" init --original orig --translated trans >draft.txt
rows() { grep -v -e '^#' -e '^$' "$1" | sort; }
if ! diff <(rows "$root/tools/vh-demogame/release.txt") <(rows draft.txt); then
  echo "the draft's rows differ from the demo's release file"
  exit 1
fi
echo "PASS: the kit made the demo release with an empty environment"
