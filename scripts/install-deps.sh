#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, when missing.
# and fetches the Debian source packages of the libraries that the builds
# compile themselves (see cmake/Dependencies.cmake). Runs as root (or through
# sudo when available).
#
#   scripts/install-deps.sh           everything: both builds, every test, fuzzing, benchmarks
#   scripts/install-deps.sh --demo    the native patcher and the demo game only (scripts/demo.sh):
#                                     a compiler, CMake, Nettle and nlohmann/json; no source packages
#   scripts/install-deps.sh --kit     the native build and MinGW-w64 (scripts/make-release-kit.sh)
set -euo pipefail

# What building the native patcher and vh-lay needs (the demo's build).
demo=(
  cmake ninja-build g++
  nettle-dev                        # SHA-256 in the native build
  nlohmann-json3-dev                # JSON reader (header-only, both builds)
)
# What configuring and building the native preset needs.
native=(
  "${demo[@]}" pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev  # unit tests and benchmarks
  libbz2-dev libdivsufsort-dev      # the release maker's differ (and test oracle)
                                    # (their versions pin the source packages below)
  dpkg-dev                          # apt-get source unpacks with dpkg-source
)
windows=(
  g++-mingw-w64-x86-64-posix        # the Windows build
)
testing=(
  python3
  wine64                            # runs the Windows build's tests
  bzip2 pbzip2 bsdiff               # test oracles for the patch engine
  osslsigncode openssl              # signing a laid patcher in the e2e tests
  util-linux                        # setpriv: the e2e tests' ordinary user
  unicode-data                      # source of the case-folding table
  clang-14 libclang-rt-14-dev       # fuzzing with sanitizers
  hyperfine time eatmydata tmux     # benchmarks and the interactive console check
)

case "${1:-}" in
  --demo) packages=("${demo[@]}") ;;
  --kit) packages=("${native[@]}" "${windows[@]}") ;;
  "") packages=("${native[@]}" "${windows[@]}" "${testing[@]}") ;;
  *) sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2 ;;
esac

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
updated=0
apt_update() { [ "$updated" = 1 ] || $sudo apt-get update -qq; updated=1; }

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  apt_update
  $sudo apt-get install -y -qq "${missing[@]}"
fi

# Debian builds libbz2 and libdivsufsort for neither MinGW nor, in the case
# of libdivsufsort, as a static archive, so the builds compile them from the
# same Debian source packages as the installed binary packages, at exactly
# their versions. apt checks the source files against the signed archive
# index as it does binary packages, and dpkg-source checks them against the
# .dsc before unpacking and applying Debian's patches. Each package lands in
# sources/NAME, with its version in sources/NAME.version.
cache=/var/cache/vhpatch/sources
fetch_source() {  # fetch_source SOURCE_PACKAGE BINARY_PACKAGE
  local name=$1 version
  version=$(dpkg-query -W -f='${source:Version}' "$2")
  [ "$(cat "$cache/$name.version" 2>/dev/null)" = "$version" ] && [ -d "$cache/$name" ] && return
  if [ -z "$(apt-get indextargets --format '$(IDENTIFIER)' 2>/dev/null | grep -x Sources)" ]; then
    # The same archives as the binary packages, for sources: Debian 12
    # lists them in deb822 form, older systems in one-line form.
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
      sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
        $sudo tee /etc/apt/sources.list.d/vhpatch-src.sources >/dev/null
    elif grep -q '^deb ' /etc/apt/sources.list 2>/dev/null; then
      sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | $sudo tee /etc/apt/sources.list.d/vhpatch-src.list >/dev/null
    else
      echo "install-deps: no Debian archive listed to fetch sources from" >&2
      exit 1
    fi
    updated=0
  fi
  apt_update
  echo "Fetching the source package $name $version"
  local work
  work=$($sudo mktemp -d "${cache%/*}/fetch.XXXXXX")
  # apt downloads as its own unprivileged user where it may write.
  ! id _apt >/dev/null 2>&1 || $sudo chown _apt "$work"
  if ! (cd "$work" && $sudo apt-get source -qq "$name=$version" >/dev/null); then
    # The archive keeps only its current sources: an installed package that a
    # point release has since replaced is brought up to it, and its source
    # fetched at the new version.
    $sudo apt-get install -y -qq --only-upgrade "$2"
    version=$(dpkg-query -W -f='${source:Version}' "$2")
    echo "Fetching the source package $name $version"
    $sudo rm -rf "$work"/*
    (cd "$work" && $sudo apt-get source -qq "$name=$version" >/dev/null) || {
      $sudo rm -rf "$work"
      echo "install-deps: cannot fetch the source package $name $version" >&2
      exit 1
    }
  fi
  $sudo rm -rf "$cache/$name"
  # (the one folder that dpkg-source unpacked, beside the files it checked)
  $sudo mv "$(find "$work" -mindepth 1 -maxdepth 1 -type d)" "$cache/$name"
  echo "$version" | $sudo tee "$cache/$name.version" >/dev/null
  $sudo rm -rf "$work"
}
# The demo builds neither the differ nor anything for Windows.
[ "${1:-}" != --demo ] || exit 0
$sudo mkdir -p "$cache"
fetch_source bzip2 libbz2-dev
fetch_source libdivsufsort libdivsufsort-dev
