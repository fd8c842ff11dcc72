#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, when missing.
# Runs as root (or through sudo when available).
#
#   scripts/install-deps.sh           everything: both builds, every test, fuzzing, benchmarks
#   scripts/install-deps.sh --demo    the native build only (scripts/demo.sh)
#   scripts/install-deps.sh --kit     the native build and MinGW-w64 (scripts/make-release-kit.sh)
set -euo pipefail

# What configuring and building the native preset needs.
native=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev  # unit tests and benchmarks
  libssl-dev                        # SHA-256 (libcrypto) in the native build
  nlohmann-json3-dev                # JSON reader (header-only, both builds)
  libbz2-dev libdivsufsort-dev      # the release maker's differ (and test oracle)
)
windows=(
  g++-mingw-w64-x86-64-posix        # the Windows build
)
testing=(
  python3
  wine64                            # runs the Windows build's tests
  bzip2 pbzip2 bsdiff               # test oracles for the patch engine
  osslsigncode openssl              # signing a laid patcher in the e2e tests
  unicode-data                      # source of the case-folding table
  clang-14 libclang-rt-14-dev       # fuzzing with sanitizers
  hyperfine time eatmydata tmux     # benchmarks and the interactive console check
)

case "${1:-}" in
  --demo) packages=("${native[@]}") ;;
  --kit) packages=("${native[@]}" "${windows[@]}") ;;
  "") packages=("${native[@]}" "${windows[@]}" "${testing[@]}") ;;
  *) sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq "${missing[@]}"
