#!/usr/bin/env bash
# The kit's programs need nothing from the system they run on: in a root
# folder holding only the kit, the demo game, its release inputs and a
# mounted /proc (no /tmp), vh-release makes the demo release (its rehearsal running
# the Linux patcher as a child), and that patcher then patches the game and
# restores it.
#   empty_root_test.sh KIT VH_DEMOGAME REPO
# Exits with 77 (skipped) when this user can't chroot or mount (not root),
# or when the kit has no Windows blank (no Windows build beside this one).
set -euo pipefail
kit=$1
demogame=$2
repo=$3
[ -f "$kit/blank/VH-Multilingual-Patch.exe" ] || { echo "no Windows blank in $kit"; exit 77; }

if [ "$(id -u)" -ne 0 ]; then
  echo "chroot and mount need root"
  exit 77
fi

work=$(mktemp -d)
root="$work/root"
cleanup() {
  # The work folder is removed only once nothing is mounted in it.
  if mountpoint -q "$root/proc"; then umount "$root/proc" || return; fi
  rm -rf --one-file-system "$work"
}
trap cleanup EXIT

# No /tmp: vh-release rehearses beside its out folder.
mkdir -p "$root/proc" "$root/inputs"
cp -r "$kit" "$root/kit"
"$demogame" "$root/orig" "$root/trans" >/dev/null
cp "$repo/tools/vh-demogame/release.txt" "$root/inputs/release.txt"
cp -r "$repo/tools/demo-docs" "$root/inputs/docs"

if ! mount -t proc proc "$root/proc" 2>/dev/null || ! chroot "$root" /kit/vh-release --help >/dev/null 2>&1; then
  echo "no chroot with /proc here"
  exit 77
fi

chroot=$(command -v chroot)
in_root() { env -i VHPATCH_NOPAUSE=1 "$chroot" "$root" "$@"; }
fail() { echo "FAIL: $*"; exit 1; }

in_root /kit/vh-release --original /orig --translated /trans --rows /inputs/release.txt \
  --docs /inputs/docs --out /release || fail "vh-release failed in the empty root"
[ -f "$root/release/VH-Multilingual-Patch" ] || fail "no Linux patcher in the release"
[ ! -e "$root/tmp" ] || fail "vh-release made a /tmp"
[ ! -e "$root/release.rehearsal" ] || fail "vh-release left its rehearsal folder"

cp -r "$root/orig" "$root/game"
in_root /release/VH-Multilingual-Patch /game </dev/null || fail "the patcher failed to patch"
while IFS= read -r -d '' file; do
  cmp -s "$root/trans/$file" "$root/game/$file" || fail "after patching, $file is not the translated one"
done < <(cd "$root/trans" && find . -type f -print0)

echo R | in_root /release/VH-Multilingual-Patch /game || fail "the patcher failed to restore"
diff -r "$root/orig" "$root/game" || fail "the restore did not bring back the original game"
echo "PASS: release, patch and restore in an empty root"
