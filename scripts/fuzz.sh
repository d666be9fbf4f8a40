#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) and
# runs each one for a bounded time or number of inputs. Exit 77 when clang or libFuzzer is absent.
#
#   scripts/fuzz.sh [-b BUILD_DIR] [-t SECONDS | -r RUNS] [TARGET...]
#   scripts/fuzz.sh --tsan [-b BUILD_DIR] [GTEST_FILTER]
#
# --tsan builds the program and its unit and window suites with clang's ThreadSanitizer (in
# build-tsan/ by default) and runs both suites; it fails on any race report that
# scripts/tsan.supp does not suppress. It takes many minutes, so CI does not run it.
#
# Defaults: build-fuzz/ in the repository, 8 seconds per target, every target. Each target starts
# from its seeds in fuzz/corpus/<target>/ plus what earlier runs found (BUILD_DIR/corpus/<target>/);
# a crash leaves its input in BUILD_DIR/artifacts/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-fuzz"
tsan=""
if [ "${1:-}" = "--tsan" ]; then
  tsan=1
  build="$root/build-tsan"
  shift
fi
seconds=8
runs=""
while getopts "b:t:r:" opt; do
  case "$opt" in
    b) build="$OPTARG" ;;
    t) seconds="$OPTARG" ;;
    r) runs="$OPTARG" ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))

# Builds the unit and window suites with ThreadSanitizer and runs them; the exit status is the
# result.
run_tsan() {
  local clangxx clangc launcher=()
  clangxx="$(command -v clang++ || command -v clang++-14 || true)"
  clangc="$(command -v clang || command -v clang-14 || true)"
  if [ -z "$clangxx" ] || ! "$clangxx" -print-file-name=libclang_rt.tsan-x86_64.a | grep -q /; then
    echo "tsan: clang++ with ThreadSanitizer is not installed (scripts/setup.sh installs it); skipped"
    return 77
  fi
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  mkdir -p "$build"
  if ! { cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
           -DCMAKE_CXX_COMPILER="$clangxx" -DCMAKE_C_COMPILER="$clangc" "${launcher[@]}" \
           -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" \
           -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" -DLORVAN_BENCH=OFF &&
         cmake --build "$build" -j"${TSAN_JOBS:-4}" --target unit_tests window_tests Lorvan lorvan_data lorvan_docs; \
       } >"$build/build.log" 2>&1; then
    tail -n 60 "$build/build.log"
    echo "tsan: the suites do not build"
    return 1
  fi
  # The test suites of the source files that start other processes with QProcess are left out:
  # clang 14's runtime stops such a process on an internal check ("CHECK failed:
  # tsan_rtl.cpp:234") as Qt starts the child. Forks without QProcess (the two-copy tests) run.
  local filter="${1:-*}" failed=() suite log reports
  mkdir -p "$build/logs"
  # Each report goes to its own file (log_path), so that reports from child processes the window
  # suite starts are counted too.
  rm -f "$build/logs"/tsan.*
  export TSAN_OPTIONS="${TSAN_OPTIONS:-suppressions=$root/scripts/tsan.supp halt_on_error=0 \
second_deadlock_stack=1 history_size=4 log_path=$build/logs/tsan}"
  export QT_QPA_PLATFORM=offscreen
  for suite in unit window; do
    log="$build/logs/$suite.log"
    local start=$(date +%s) status=ok
    local suiteFilter="$filter" spawning
    spawning=$(grep -l QProcess "$root/tests/$suite"/*.cpp | xargs -r cat |
               sed -nE 's/^TEST(_F|_P)?\(([A-Za-z0-9_]+),.*/\2.*:*\/\2.*/p' | sort -u | paste -sd: || true)
    [ -n "$spawning" ] && suiteFilter="$filter-$spawning"
    "$build/tests/${suite}_tests" --gtest_filter="$suiteFilter" >"$log" 2>&1 || status=FAILED
    echo "tsan: $suite: tests $status in $(( $(date +%s) - start )) s (log $log)"
    [ "$status" = ok ] || { grep -E '^\[  FAILED  \]' "$log" | head -n 20; failed+=("$suite"); }
  done
  reports=$(cat "$build/logs"/tsan.* 2>/dev/null | grep -c '^WARNING: ThreadSanitizer' || true)
  echo "tsan: $reports race reports (in $build/logs/tsan.*)"
  if [ "$reports" != 0 ]; then
    cat "$build/logs"/tsan.* | grep -A 30 '^WARNING: ThreadSanitizer' | head -n 120
    failed+=(races)
  fi
  [ ${#failed[@]} -eq 0 ] || { echo "tsan: failed: ${failed[*]}"; return 1; }
}

if [ -n "$tsan" ]; then
  status=0
  run_tsan "$@" || status=$?
  exit "$status"
fi

clangxx="$(command -v clang++ || command -v clang++-14 || true)"
if [ -z "$clangxx" ] || ! "$clangxx" -print-file-name=libclang_rt.fuzzer-x86_64.a | grep -q /; then
  echo "fuzz: clang++ with libFuzzer is not installed (scripts/setup.sh installs it); skipped"
  exit 77
fi

mkdir -p "$build"
if ! { cmake -S "$root/fuzz" -B "$build" -DCMAKE_CXX_COMPILER="$clangxx" &&
       cmake --build "$build" -j2; } >"$build/build.log" 2>&1; then
  tail -n 60 "$build/build.log"
  echo "fuzz: the targets do not build"
  exit 1
fi

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for exe in "$build"/fuzz_*; do
    [ -f "$exe" ] && [ -x "$exe" ] && targets+=("${exe##*/fuzz_}")
  done
fi

# QSaveFile syncs every file it commits; on a RAM-backed folder that costs nothing.
scratch_root=/dev/shm
[ -w "$scratch_root" ] || scratch_root="$build"
scratch="$(mktemp -d "$scratch_root/lorvan-fuzz.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export QT_QPA_PLATFORM=offscreen

failed=()
for t in "${targets[@]}"; do
  exe="$build/fuzz_$t"
  [ -x "$exe" ] || { echo "fuzz: no target $t"; failed+=("$t"); continue; }
  mkdir -p "$build/corpus/$t" "$build/artifacts" "$build/logs"
  limit=(-max_total_time="$seconds")
  # A database file is pages of at least 512 bytes: the history's smallest is some 13 KiB.
  max_len=4096
  [ "$t" = history ] && max_len=65536
  [ -n "$runs" ] && limit=(-runs="$runs")
  log="$build/logs/$t.log"
  start=$(date +%s)
  if TMPDIR="$scratch" "$exe" "${limit[@]}" -max_len="$max_len" -timeout=10 \
       -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$build/artifacts/$t-" \
       "$build/corpus/$t" "$root/fuzz/corpus/$t" >"$log" 2>&1; then
    status=ok
  else
    status=FAILED
    failed+=("$t")
  fi
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  echo "fuzz: $t: $status, $execs inputs in $(( $(date +%s) - start )) s (log $log)"
  [ "$status" = ok ] || tail -n 40 "$log"
done

[ ${#failed[@]} -eq 0 ] || { echo "fuzz: failed: ${failed[*]}"; exit 1; }
