#!/usr/bin/env bash
# Builds and runs every test: the whole suite, the engine again under the
# address and undefined-behaviour sanitizers, and a bounded fuzzing run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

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
echo "== all tests passed"
