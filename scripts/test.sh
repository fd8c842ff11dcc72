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

step "Windows build (MinGW-w64, static)"
cmake --preset windows >/dev/null
cmake --build --preset windows

step "Native build"
# Configured after the Windows build so that its patchers join the
# end-to-end suite under Wine.
cmake --preset linux >/dev/null
cmake --build --preset linux

step "Windows tests under Wine"
ctest --preset windows -j2

step "Native tests (and the Windows end-to-end transcripts under Wine)"
ctest --preset linux -j2

if [ "$quick" = 0 ]; then
  step "Native tests under AddressSanitizer and UBSan"
  cmake --preset sanitize >/dev/null
  cmake --build --preset sanitize
  ctest --preset sanitize -j2 -E '^e2e\.wine\.'

  step "Fuzzing"
  bash scripts/fuzz.sh 60
fi
