#!/usr/bin/env bash
# Builds the libFuzzer targets (preset "fuzz": clang-14, ASan + UBSan) and runs
# each from the committed corpus.
#   scripts/fuzz.sh [SECONDS-PER-TARGET] [TARGET...]
#       a short run, one target after another (CI: 60 seconds each);
#   scripts/fuzz.sh --long [SECONDS-PER-TARGET] [TARGET...]
#       a campaign of any length (default 1800 s), two targets at a time under
#       `nice -n 10`, ending with a summary: inputs per second, coverage,
#       corpus size and findings;
#   scripts/fuzz.sh --minimise [TARGET...]
#       merges what the runs found into the committed corpus, keeping only
#       inputs that add coverage.
# Default: every target. New inputs go to build/fuzz/corpus/, crashes to
# build/fuzz/findings/; only --minimise changes fuzz/corpus/.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
mode=short
case "${1:-}" in
  --long) mode=long; shift ;;
  --minimise) mode=minimise; shift ;;
esac
default_seconds=60
[ "$mode" = long ] && default_seconds=1800
seconds="$default_seconds"
if [ "$mode" != minimise ] && [[ "${1:-}" =~ ^[0-9]+$ ]]; then
  seconds="$1"
  shift
fi
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(bspatch_fuzzer bunzip2_fuzzer bzip2_streams_fuzzer)
fi

cd "$root"
cmake --preset fuzz >/dev/null
cmake --build build/fuzz --target "${targets[@]}" -j2

name() { echo "${1%_fuzzer}"; }

if [ "$mode" = minimise ]; then
  for target in "${targets[@]}"; do
    seeds="fuzz/corpus/$(name "$target")"
    merged="build/fuzz/merged/$(name "$target")"
    rm -rf "$merged"
    mkdir -p "$merged" "$seeds" "build/fuzz/corpus/$(name "$target")"
    "build/fuzz/fuzz/$target" -merge=1 -rss_limit_mb=2048 "$merged" "$seeds" \
      "build/fuzz/corpus/$(name "$target")" 2>"build/fuzz/$target.merge.log"
    rm -rf "$seeds"
    mv "$merged" "$seeds"
    echo "$target: $(ls "$seeds" | wc -l) inputs in $seeds"
  done
  exit 0
fi

# run TARGET: fuzzes one target for $seconds, its log in build/fuzz/TARGET.log.
run() {
  local target="$1"
  local work="build/fuzz/corpus/$(name "$target")"
  local findings="build/fuzz/findings/$(name "$target")"
  mkdir -p "$work" "$findings"
  local seeds=()
  [ -d "fuzz/corpus/$(name "$target")" ] && seeds=("fuzz/corpus/$(name "$target")")
  local prefix=()
  [ "$mode" = long ] && prefix=(nice -n 10)
  "${prefix[@]}" "build/fuzz/fuzz/$target" -max_total_time="$seconds" -rss_limit_mb=2048 \
    -timeout=20 -print_final_stats=1 -artifact_prefix="$findings/" \
    "$work" "${seeds[@]}" 2>"build/fuzz/$target.log"
}

# report TARGET STATUS: the run's figures, or its failure.
report() {
  local target="$1" rc="$2" log="build/fuzz/$1.log"
  local done_line
  done_line=$(grep -E "DONE|^#[0-9]+" "$log" | tail -1 || true)
  local execs rate
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  local findings
  findings=$(find "build/fuzz/findings/$(name "$target")" -type f | wc -l)
  echo "$target: ${execs:-?} inputs, ${rate:-?}/s; $(grep -o 'cov: [0-9]* ft: [0-9]* corp: [0-9]*/[0-9A-Za-z]*' <<<"$done_line" || true); findings so far: $findings"
  if [ "$rc" -ne 0 ]; then
    echo "$target FAILED; see $log and build/fuzz/findings/$(name "$target")/" >&2
    tail -40 "$log" >&2
    return 1
  fi
}

status=0
if [ "$mode" = short ]; then
  for target in "${targets[@]}"; do
    echo "== $target for ${seconds}s"
    rc=0
    run "$target" || rc=$?
    report "$target" "$rc" || status=1
  done
  exit $status
fi

# A campaign: two targets at a time, each for the whole time.
echo "== campaign: ${seconds}s per target, two at a time (started $(date -u +%H:%M:%S) UTC)"
i=0
while [ $i -lt ${#targets[@]} ]; do
  batch=("${targets[@]:i:2}")
  pids=()
  for target in "${batch[@]}"; do
    run "$target" &
    pids+=($!)
  done
  for k in "${!batch[@]}"; do
    rc=0
    wait "${pids[$k]}" || rc=$?
    report "${batch[$k]}" "$rc" || status=1
  done
  i=$((i + 2))
done
exit $status
