#!/usr/bin/env bash
# Patch sizes on real version pairs that nobody here made: two Debian builds
# of each package below (a security update and the build before it), fetched
# with `apt-get download` into a temporary folder. Every file of 512 KB or
# more that both builds hold is one row. `vh-release payload` makes the
# patches (one row per file); Debian's `bsdiff` 4.3 and HDiffPatch's
# bsdiff-compatible maker (`hdiffz -BSD -c-bzip2-9` at match scores 0, 2, 4
# and 6) make the same patches as peers. Prints a Markdown table of the
# sizes and the release's time and peak memory. Nothing is kept.
#
#   bench/mkpayload/real-pairs.sh --release PATH --hdiffz PATH [--keep DIR]
#
# HDiffPatch is built outside the repository from its public source (see
# bench/README.md); it is a measuring stick only.
set -euo pipefail
release=
hdiffz=
keep=
while [[ $# -gt 0 ]]; do
  case "$1" in
    --release) release=$2; shift 2 ;;
    --hdiffz) hdiffz=$2; shift 2 ;;
    --keep) keep=$2; shift 2 ;;
    *) sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 1 ;;
  esac
done
[[ -x $release && -x $hdiffz ]] || { sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 1; }

# package, the build before the update, the update.
pairs=(
  "libssl3 3.0.20-1~deb12u2 3.0.22-1~deb12u2"
  "libcurl4 7.88.1-10+deb12u5 7.88.1-10+deb12u15"
  "libxml2 2.9.14+dfsg-1.3~deb12u4 2.9.14+dfsg-1.3~deb12u6"
  "libnss3 2:3.87.1-1+deb12u2 2:3.87.1-1+deb12u4"
  "python3.11-minimal 3.11.2-6+deb12u8 3.11.2-6+deb12u9"
)

work=${keep:-$(mktemp -d)}
[[ -n $keep ]] || trap 'rm -rf "$work"' EXIT
mkdir -p "$work/debs" "$work/orig" "$work/trans" "$work/docs"
cd "$work/debs"
rows=()
for pair in "${pairs[@]}"; do
  read -r name old new <<<"$pair"
  for v in old new; do
    version=${!v}
    dir="$work/debs/$name-$v"
    if [[ ! -d $dir ]]; then
      rm -f ./*.deb
      apt-get download -qq "$name=$version" >/dev/null
      dpkg-deb -x ./*.deb "$dir"
      rm -f ./*.deb
    fi
  done
  while IFS= read -r -d '' file; do
    rel=${file#"$work/debs/$name-old/"}
    [[ -f "$work/debs/$name-new/$rel" && ! -L $file ]] || continue
    [[ $(stat -c %s "$file") -ge 524288 ]] || continue
    flat="$name-$(basename "$rel")"
    cp "$file" "$work/orig/$flat"
    cp "$work/debs/$name-new/$rel" "$work/trans/$flat"
    rows+=("$flat")
  done < <(find "$work/debs/$name-old" -type f -print0 | sort -z)
done
printf '%s\n' "${rows[@]}" >"$work/release.txt"
for doc in LANGUAGE.TXT README.txt HOW_TO_CREATE_A_NEW_LANGUAGE.txt MANUAL.txt; do
  echo x >"$work/docs/$doc"
done

rm -rf "$work/vh"
/usr/bin/time -f "%e %U %S %M" -o "$work/time" "$release" payload --original "$work/orig" \
  --translated "$work/trans" --rows "$work/release.txt" --docs "$work/docs" --out "$work/vh" \
  2>/dev/null
mkdir -p "$work/peers"
for f in "${rows[@]}"; do
  bsdiff "$work/orig/$f" "$work/trans/$f" "$work/peers/$f.bsdiff43"
  for m in 0 2 4 6; do
    "$hdiffz" -m-$m -BSD -c-bzip2-9 -f "$work/orig/$f" "$work/trans/$f" "$work/peers/$f.m$m" >/dev/null
  done
done

python3 - "$work" "${rows[@]}" <<'PY'
import json, os, sys
work, rows = sys.argv[1], sys.argv[2:]
size = lambda *p: os.path.getsize(os.path.join(work, *p))
manifest = {r["target"]: r["patch"] for r in json.load(open(os.path.join(work, "vh", "manifest.json")))}
print("| file | new size | bsdiff 4.3 | hdiffz best (score) | best peer | ours | ours / best peer |")
print("|---|---|---|---|---|---|---|")
tot = {"b": 0, "h": 0, "p": 0, "o": 0}
larger = 0
for f in rows:
    b = size("peers", f + ".bsdiff43")
    h, m = min((size("peers", f"{f}.m{m}"), m) for m in (0, 2, 4, 6))
    p = min(b, h)
    o = size("vh", manifest[f])
    larger += o > p
    for k, v in (("b", b), ("h", h), ("p", p), ("o", o)):
        tot[k] += v
    print(f"| {f} | {size('trans', f)} | {b} | {h} ({m}) | {p} | {o} | {o / p:.3f} |")
print(f"| **total** | | **{tot['b']}** | **{tot['h']}** | **{tot['p']}** | **{tot['o']}** |"
      f" **{tot['o'] / tot['p']:.3f}** |")
print()
print(f"ours / bsdiff 4.3: {tot['o'] / tot['b']:.3f}; files larger than their best peer: {larger}")
wall, user, system, kb = open(os.path.join(work, "time")).read().split()
print(f"vh-release payload: {float(wall):.1f} s wall, {float(user) + float(system):.1f} s CPU"
      f" (user + system), peak memory {int(kb) / 1024:.0f} MB")
PY
