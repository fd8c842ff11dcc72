#!/usr/bin/env bash
# Builds the libFuzzer targets (preset "fuzz": clang-14, ASan + UBSan) and runs
# each for a while from the committed seeds.
#   scripts/fuzz.sh [SECONDS-PER-TARGET] [TARGET...]
# Defaults: 60 seconds, every target. New inputs go to build/fuzz/corpus/,
# crashes to build/fuzz/findings/; the committed seeds are not changed.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then targets=(bspatch_fuzzer bunzip2_fuzzer); fi

cd "$root"
cmake --preset fuzz >/dev/null
cmake --build build/fuzz --target "${targets[@]}" -j2

status=0
for target in "${targets[@]}"; do
  seeds="fuzz/corpus/${target%_fuzzer}"
  work="build/fuzz/corpus/${target%_fuzzer}"
  findings="build/fuzz/findings/${target%_fuzzer}"
  mkdir -p "$work" "$findings"
  echo "== $target for ${seconds}s"
  if ! "build/fuzz/fuzz/$target" -max_total_time="$seconds" -rss_limit_mb=2048 \
      -timeout=20 -print_final_stats=1 -artifact_prefix="$findings/" \
      "$work" "$seeds" 2>"build/fuzz/$target.log"; then
    echo "$target FAILED; see build/fuzz/$target.log and $findings/" >&2
    tail -40 "build/fuzz/$target.log" >&2
    status=1
  else
    grep -E "^stat::(number_of_executed_units|peak_rss_mb)|^Done" "build/fuzz/$target.log" || true
  fi
done
exit $status
