#!/usr/bin/env bash
# Builds Drevalon and runs it in the current directory, where it writes its
# report "Drevalon.txt" (and "ErrorLog.Htm" after a runtime error).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
bash "$top/scripts/setup.sh"
cmake -S "$top" --preset default >/dev/null
cmake --build "$top/build/default" -j "$(nproc)" --target Drevalon
exec "$top/build/default/src/Drevalon"
