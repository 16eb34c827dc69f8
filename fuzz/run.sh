#!/usr/bin/env bash
# Builds the fuzz targets and runs each for a bounded number of inputs from
# a copy of its committed seed corpus, so the run never writes to the
# repository. Fails when any target finds a fault; the input that shows it
# is kept under build/fuzz/artifacts/.
#
#   FUZZ_RUNS  inputs per target (default 200000)
#   FUZZ_SEED  libFuzzer's random seed (default 1, so CI runs repeat;
#              0 picks a fresh one)
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${FUZZ_RUNS:-200000}
seed=${FUZZ_SEED:-1}

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
artifacts=$PWD/build/fuzz/artifacts
mkdir -p "$artifacts"

export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=0:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# target, corpus, longest input: a long digit string for the text, the
# eleven-byte record for the numbers.
targets=(
  "num_val_fuzzer num_val 1024"
  "num_round_str_fuzzer num_round_str 11"
)

failed=0
for entry in "${targets[@]}"; do
  read -r target corpus max_len <<<"$entry"
  cp -r "fuzz/corpus/$corpus" "$work/$corpus"
  echo "fuzz: $target, $runs inputs"
  start=$SECONDS
  if ! "build/fuzz/fuzz/$target" "$work/$corpus" -runs="$runs" -seed="$seed" \
      -max_len="$max_len" -timeout=10 -artifact_prefix="$artifacts/$target-" \
      -print_final_stats=1 </dev/null >"$work/$target.log" 2>&1; then
    cat "$work/$target.log"
    echo "fuzz: $target FAILED; its input is under $artifacts" >&2
    failed=1
    continue
  fi
  grep -E '^stat::(number_of_executed_units|peak_rss_mb)' "$work/$target.log" || true
  echo "fuzz: $target passed in $((SECONDS - start)) s"
done
exit "$failed"
