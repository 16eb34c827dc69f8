#!/usr/bin/env bash
# Builds Drevalon without its tests and runs it in the current directory,
# where it writes its report "Drevalon.txt" (and "ErrorLog.Htm" after a
# runtime error). The "program" preset has a build directory of its own, so
# this and scripts/test.sh never reconfigure each other's build.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
bash "$top/scripts/setup.sh" run
cmake -S "$top" --preset program >/dev/null
cmake --build "$top/build/program" -j "$(nproc)" --target Drevalon
exec "$top/build/program/src/Drevalon"
