#!/usr/bin/env bash
# Fails when the committed demo payload (data/) differs from what
# tools/make-demo-payload makes now with the given tools.
#   check_demo_payload_fresh.sh REPO VH_DEMOGAME VH_RELEASE
set -euo pipefail
root=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$root/tools/make-demo-payload" --demogame "$2" --release "$3" --out "$work/data"
if ! diff -rq "$root/data" "$work/data"; then
  echo "data/ is stale: run tools/make-demo-payload and commit data/" >&2
  exit 1
fi
