#!/usr/bin/env bash
# Builds the program as on a machine without the test tools: BUILD_TESTING
# off, and GoogleTest, Google Benchmark, Python and Qt Test made unfindable,
# so that any look for one fails the configure. Unlike a user's build, a
# warning stops it, as it stops every build of developers and CI. The cache is dropped first,
# so that no earlier run's findings hide a look. Then only the program's own
# sources may have been compiled, and the program's compile and link
# commands may name no test library and no private Qt header.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build/no-test-tools

rm -f "$dir/CMakeCache.txt"
cmake -S . -B "$dir" -G Ninja -DBUILD_TESTING=OFF -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_Python3=ON -DCMAKE_DISABLE_FIND_PACKAGE_Qt6Test=ON >/dev/null
cmake --build "$dir" -j "$(nproc)"

failed=0
stray=$(grep '"file":' "$dir/compile_commands.json" |
  grep -v -e "\"$PWD/src/" -e "\"$PWD/$dir/src/" || true)
if [ -n "$stray" ]; then
  echo "program build: compiles more than the program:" >&2
  echo "$stray" >&2
  failed=1
fi
test_tools=$(ninja -C "$dir" -t commands Drevalon | tr ' ' '\n' |
  grep -E 'gtest|gmock|benchmark|xcb|qt6/Qt[A-Za-z]+/[0-9]+\.[0-9]+' | sort -u || true)
if [ -n "$test_tools" ]; then
  echo "program build: uses what only the tests need:" >&2
  echo "$test_tools" >&2
  failed=1
fi
[ "$failed" -eq 0 ] && echo "program build: needs no test tool"
exit "$failed"
