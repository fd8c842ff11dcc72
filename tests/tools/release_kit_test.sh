#!/usr/bin/env bash
# The release kit copied elsewhere and run with an empty environment makes
# the demo release: vh-release needs nothing from the system but the C
# library, and runs no program from outside the kit.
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

# Only the C library is linked from the system; what else the tool needs
# lies in the kit's lib/ folder, which the tool looks in first.
for lib in $(readelf -d "$tool" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
  case $lib in
    libc.so.6 | libm.so.6 | ld-linux-x86-64.so.2) ;;
    *) [ -f "$work/kit/lib/$lib" ] || { echo "vh-release needs $lib from the system"; exit 1; } ;;
  esac
done
readelf -d "$tool" | grep -q 'RUNPATH.*\[\$ORIGIN/lib\]' || { echo "no RUNPATH \$ORIGIN/lib"; exit 1; }

"$demogame" "$work/orig" "$work/trans" >/dev/null
cd "$work"
env -i PATH= "$tool" --original orig --translated trans --rows "$root/tools/vh-demogame/release.txt" \
  --docs "$root/tools/demo-docs" --out release
(cd release && sha256sum --check --quiet SHA256SUMS)
# The payload is the committed demo payload, which vh-mkpayload makes.
diff -r "$root/data" release/payload

# The draft names the same rows as the demo's release file.
env -i PATH= "$tool" init --original orig --translated trans >draft.txt
rows() { grep -v -e '^#' -e '^$' "$1" | sort; }
if ! diff <(rows "$root/tools/vh-demogame/release.txt") <(rows draft.txt); then
  echo "the draft's rows differ from the demo's release file"
  exit 1
fi
echo "PASS: the kit made the demo release with an empty environment"
