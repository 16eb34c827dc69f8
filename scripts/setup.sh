#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks, for one of two purposes:
#
#   setup.sh run   build and run the program
#   setup.sh test  that, and build and run every test and benchmark
#
# Idempotent and silent when everything is already there; otherwise apt's own
# progress shows, since an install can take minutes. Reads no standard input.
set -euo pipefail

# The program: the compiler, CMake, Ninja, Qt 6 base and the Boost headers;
# the fonts its window asks for, and the desktop's opener for the report.
run_packages=(
  g++ cmake ninja-build qt6-base-dev libboost-dev
  fonts-liberation2 xdg-utils
)
# The tests, the benchmarks and the fuzzers: GoogleTest, Google Benchmark,
# clang for libFuzzer, Qt's private headers for the test platform plugin,
# xcb for the start-up benchmark, and an X server and the tools that drive
# the program in it.
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  clang-14 libclang-rt-14-dev
  qt6-base-private-dev libxcb1-dev
  python3 xvfb xdotool xclip x11-utils imagemagick faketime
)

case "${1:-}" in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}" >&2
# sudo clears the environment, so the front end is set past it.
apt=(env DEBIAN_FRONTEND=noninteractive apt-get)
[ "$(id -u)" -eq 0 ] || apt=(sudo "${apt[@]}")
"${apt[@]}" update </dev/null
"${apt[@]}" install -y --no-install-recommends "${missing[@]}" </dev/null
