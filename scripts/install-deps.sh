#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, when missing.
# Runs as root (or through sudo when available).
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config python3
  libgtest-dev libgmock-dev libbenchmark-dev  # unit tests and benchmarks
  libssl-dev                        # SHA-256 (libcrypto) in the native build
  nlohmann-json3-dev                # JSON reader (header-only, both builds)
  g++-mingw-w64-x86-64-posix        # the Windows build
  wine64                            # runs the Windows build's tests
  libbz2-dev bzip2 pbzip2 bsdiff    # test oracles for the patch engine
  libdivsufsort-dev                 # the release maker's differ
  unicode-data                      # source of the case-folding table
  clang-14 libclang-rt-14-dev       # fuzzing with sanitizers
  hyperfine time eatmydata tmux     # benchmarks and the interactive console check
)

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
