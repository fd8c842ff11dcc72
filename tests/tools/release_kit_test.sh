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

# Only the C library comes from the system; every other library that the
# loader starts lies in the kit.
from_system=$(env -i PATH= LD_DEBUG=libs "$tool" --help 2>&1 >/dev/null |
  sed -n 's/.*calling init: //p' | grep -v -e "^$work/kit/" -e '/libc\.so\.6$' -e '/ld-linux-x86-64\.so\.2$' || true)
if [ -n "$from_system" ]; then
  echo "vh-release loads from the system: $from_system"
  exit 1
fi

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
