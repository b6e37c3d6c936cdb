#!/usr/bin/env bash
# Builds the fuzz targets (preset "fuzz": clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for a bounded time over its seed corpus.
#   scripts/fuzz.sh [SECONDS] [TARGET...]   SECONDS per target, 60 by default; all targets by default
# New inputs the fuzzer keeps go to build/fuzz/corpus/<target>/ (the seeds in fuzz/corpus/ stay
# as they are); a crash leaves its input in build/fuzz/crashes/<target>/ and makes the script fail.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(fuzz_notification_file fuzz_save_collection fuzz_remote_values fuzz_other_games fuzz_remote_other_games fuzz_settings
           fuzz_content_data fuzz_sdk_file fuzz_json_nesting fuzz_host_command fuzz_csv)
fi

bash scripts/setup.sh
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake --preset fuzz "${launcher[@]}" >/dev/null
cmake --build --preset fuzz -j "${FUZZ_BUILD_JOBS:-4}" --target "${targets[@]}"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
failed=()
for t in "${targets[@]}"; do
  work="build/fuzz/corpus/$t"
  crashes="build/fuzz/crashes/$t"
  log="build/fuzz/$t.log"
  mkdir -p "$work" "$crashes"
  status=0
  "build/fuzz/fuzz/$t" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 \
    -artifact_prefix="$crashes/" "$work" "fuzz/corpus/$t" >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  [ -n "$runs" ] || runs=$(sed -n 's/^#\([0-9]*\)[[:space:]]*DONE.*/\1/p' "$log" | tail -1)
  if [ "$status" -eq 0 ]; then
    echo "$t: ${runs:-?} inputs run, no fault"
  else
    echo "$t: FAULT after ${runs:-?} inputs (exit $status); input in $crashes/, log in $log"
    grep -m 3 -E 'ERROR: |runtime error|property broken' "$log" | sed 's/^/  /' || true
    failed+=("$t")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "faults: ${failed[*]}"
  exit 1
fi
