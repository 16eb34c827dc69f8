#!/usr/bin/env bash
# Builds and runs every test: the whole suite, the engine again under the
# address and undefined-behaviour sanitizers, a bounded fuzzing run, and a
# build of the program alone that must need none of the test tools.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh test

jobs=$(nproc)

echo "== default build: all tests"
cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs"
ctest --preset default -j "$jobs"

echo "== sanitizers: engine tests"
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs" --target drevalon_engine_tests
ctest --preset asan -j "$jobs" -L engine

echo "== fuzzing"
bash fuzz/run.sh

echo "== the program without the test tools"
bash scripts/check_program_build.sh
echo "== all tests passed"
