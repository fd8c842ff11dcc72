#!/usr/bin/env bash
# The same payload as `vh-release payload` makes, but with the classic bsdiff command
# for the patches and sha256sum for the digests: the baseline that
# `vh-release payload` is measured against. It checks nothing (no patch is applied).
#
#   classic-payload.sh ORIGINAL_DIR TRANSLATED_DIR RELEASE_FILE DOCS_DIR OUT_DIR
set -euo pipefail
original=$1 translated=$2 release=$3 docs=$4 out=$5
mkdir -p "$out"

rows=()
while IFS= read -r line || [[ -n $line ]]; do
  line=${line%$'\r'}
  line=$(echo "$line" | sed 's/^[[:space:]]*//; s/[[:space:]]*$//')
  [[ -z $line || $line == \#* ]] && continue
  rows+=("$line")
done <"$release"

{
  echo "["
  count=${#rows[@]}
  for i in "${!rows[@]}"; do
    row=${rows[$i]}
    if [[ $row == *"<-"* ]]; then
      target=$(echo "${row%%<-*}" | sed 's/[[:space:]]*$//')
      source=$(echo "${row#*<-}" | sed 's/^[[:space:]]*//')
    else
      target=$row source=$row
    fi
    patch="${target##*/}.bsdiff"
    bsdiff "$original/$source" "$translated/$target" "$out/$patch"
    src_sha=$(sha256sum <"$original/$source" | cut -d' ' -f1)
    dst_sha=$(sha256sum <"$translated/$target" | cut -d' ' -f1)
    size=$(stat -c %s "$translated/$target")
    comma=","
    [[ $((i + 1)) -eq $count ]] && comma=""
    printf '  {\n    "target": "%s",\n    "source": "%s",\n    "patch": "%s",\n' \
      "$target" "$source" "$patch"
    printf '    "srcSha": "%s",\n    "dstSha": "%s",\n    "dstSize": %s\n  }%s\n' \
      "$src_sha" "$dst_sha" "$size" "$comma"
  done
  echo "]"
} >"$out/manifest.json"

for doc in LANGUAGE.TXT README.txt HOW_TO_CREATE_A_NEW_LANGUAGE.txt MANUAL.txt; do
  cp "$docs/$doc" "$out/$doc"
done
