#!/usr/bin/env bash
# Installs what is missing, builds both presets with warnings as errors, and
# runs every test: the native suite, the Windows build under Wine (unit tests
# and the end-to-end transcripts), the suite under ASan/UBSan, and the fuzzers
# for a short while.
#
#   scripts/test.sh [--quick]    --quick skips the sanitizer build and fuzzing
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
quick=0
[ "${1:-}" = "--quick" ] && quick=1

bash scripts/install-deps.sh

step() { printf '\n==== %s\n' "$*"; }

# Every CTest run's summary goes to this log; the totals close the script.
summary=build/test-summary.log
mkdir -p build
: >"$summary"
run_ctest() { ctest "$@" 2>&1 | tee -a "$summary"; }

step "Windows build (MinGW-w64, static)"
cmake --preset windows >/dev/null
cmake --build --preset windows

step "Native build"
# Configured after the Windows build so that its patchers join the
# end-to-end suite under Wine.
cmake --preset linux >/dev/null
cmake --build --preset linux

step "Windows tests under Wine"
# Wine now and then fails to start a program at all (no output, a failing
# status, in about one run of several hundred under load); a test that fails
# twice in a row is a real failure.
run_ctest --preset windows -j2 --repeat until-pass:2

step "The Windows patcher in a real terminal (tmux), non-ASCII game folder"
if bash scripts/wine-interactive-check.sh build/windows/tests/e2e/patchers/vh-e2e-sample.exe \
  tests/fixtures/sample/original >build/interactive-check.log 2>&1; then
  echo "interactive check passed (screens in build/interactive-check.log)"
else
  cat build/interactive-check.log
  exit 1
fi

step "Native tests (and the Windows end-to-end transcripts under Wine)"
# The Windows programs that this suite starts under Wine get the same second
# chance as above; every other test runs once.
under_wine='^e2e\.wine\.|UnderWine|^tools\.release_kit$'
run_ctest --preset linux -j2 -E "$under_wine"
run_ctest --preset linux -j2 -R "$under_wine" --repeat until-pass:2

if [ "$quick" = 0 ]; then
  step "Native tests under AddressSanitizer and UBSan"
  cmake --preset sanitize >/dev/null
  cmake --build --preset sanitize
  run_ctest --preset sanitize -j2 -E '^e2e\.wine\.'

  step "Fuzzing"
  bash scripts/fuzz.sh 60
fi

# CTest stops the script on any failure, so what remains to say is the total.
awk '/tests passed, [0-9]+ tests failed out of/ { failed += $4; total += $NF }
     END { printf "\n%d passed, %d failed\n", total - failed, failed }' "$summary"
