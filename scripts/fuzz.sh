#!/usr/bin/env bash
# Builds the fuzz targets (preset "fuzz": clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for a bounded time over its seed corpus.
#   scripts/fuzz.sh [SECONDS] [TARGET...]   SECONDS per target, 60 by default; all targets by default
# FUZZ_RUNS=N also ends each target after N inputs; FUZZ_JOBS=N runs N targets at a time (1 by
# default); FUZZ_BUILD_JOBS sets the build's jobs (4 by default).
# New inputs the fuzzer keeps go to build/fuzz/corpus/<target>/ (the seeds in fuzz/corpus/ stay
# as they are); a crash leaves its input in build/fuzz/crashes/<target>/ and makes the script fail.
# Each target ends with one line: "<target>: <inputs> inputs run in <seconds> s, no fault" (or FAULT).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(fuzz_notification_file fuzz_save_collection fuzz_remote_values fuzz_other_games fuzz_remote_other_games fuzz_settings
           fuzz_content_data fuzz_sdk_file fuzz_json_nesting fuzz_json_read fuzz_host_command fuzz_csv)
fi
jobs="${FUZZ_JOBS:-1}"
bounds=(-max_total_time="$seconds")
[ -n "${FUZZ_RUNS:-}" ] && bounds+=(-runs="$FUZZ_RUNS")

bash scripts/setup.sh
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake --preset fuzz "${launcher[@]}" >/dev/null
cmake --build --preset fuzz -j "${FUZZ_BUILD_JOBS:-4}" --target "${targets[@]}"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

# Runs one target; prints its summary line and leaves build/fuzz/<target>.status (0: no fault).
fuzz_one() {
  local t="$1" work="build/fuzz/corpus/$1" crashes="build/fuzz/crashes/$1" log="build/fuzz/$1.log"
  mkdir -p "$work" "$crashes"
  local status=0 start end runs
  start=$(date +%s)
  "build/fuzz/fuzz/$t" "${bounds[@]}" -print_final_stats=1 -timeout=10 \
    -artifact_prefix="$crashes/" "$work" "fuzz/corpus/$t" >"$log" 2>&1 || status=$?
  end=$(date +%s)
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  # A crash may end the run before the final statistics: the last progress line counts then.
  [ -n "$runs" ] || runs=$(sed -n 's/^#\([0-9][0-9]*\)[[:space:]].*/\1/p' "$log" | tail -1)
  if [ "$status" -eq 0 ]; then
    echo "$t: ${runs:-?} inputs run in $((end - start)) s, no fault"
  else
    echo "$t: FAULT after ${runs:-?} inputs in $((end - start)) s (exit $status); input in $crashes/, log in $log"
    grep -m 3 -E 'ERROR: |runtime error|property broken' "$log" | sed 's/^/  /' || true
  fi
  echo "$status" >"build/fuzz/$t.status"
}

for t in "${targets[@]}"; do
  rm -f "build/fuzz/$t.status"
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  fuzz_one "$t" &
done
wait

failed=()
for t in "${targets[@]}"; do
  [ "$(cat "build/fuzz/$t.status" 2>/dev/null || echo 1)" = 0 ] || failed+=("$t")
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: faults in ${failed[*]}"
  exit 1
fi
echo "fuzz: ${#targets[@]} targets, no fault"
