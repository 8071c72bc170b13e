#!/usr/bin/env bash
# Builds the program, the library and every test program with
# AddressSanitizer and UndefinedBehaviorSanitizer (clang) into build-asan and
# runs each test program whole, in one process, so that what one test leaves
# behind for the next (freed objects still reachable, state never reset) is
# caught too. Leaks are reported as failures.
#
#   scripts/asan.sh [extra gtest arguments for every program]
#   MELVORA_ASAN_TESTS="test_shell test_document" scripts/asan.sh
#   MELVORA_JOBS (default: the number of processors) is the number of
#   compilers and of test programs side by side.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${MELVORA_ASAN_BUILD_DIR:-build-asan}
cc=${CC_ASAN:-clang-14}
cxx=${CXX_ASAN:-clang++-14}
flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DMELVORA_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
jobs_max=${MELVORA_JOBS:-$(nproc)}
cmake --build "$build" -j"$jobs_max"

# A program cut at the stage's bound (SIGABRT) prints its stack.
export ASAN_OPTIONS="detect_leaks=1 halt_on_error=1 handle_abort=1 ${ASAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$(pwd)/tests/support/lsan.supp ${LSAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1 halt_on_error=1 handle_abort=1 ${UBSAN_OPTIONS:-}"
export QT_QPA_PLATFORM=offscreen

if [ -n "${MELVORA_ASAN_TESTS:-}" ]; then
  read -r -a programs <<<"$MELVORA_ASAN_TESTS"
else
  programs=()
  for t in "$build"/bin/test_*; do
    [ -x "$t" ] && programs+=("$(basename "$t")")
  done
fi
# The programs run side by side (MELVORA_JOBS at a time); each one's output
# goes to its own log, the end of it shown at the end when it failed.
run_program() {
  local t="$1" start=$SECONDS
  if "$build/bin/$t" --gtest_brief=1 "${extra[@]}" >"$build/$t.asan.log" 2>&1; then
    echo "asan: $t passed in $((SECONDS - start)) s"
  else
    echo "asan: $t FAILED after $((SECONDS - start)) s (log: $build/$t.asan.log)"
    return 1
  fi
}
extra=("$@")
# Cut at the stage's bound, every program gets the SIGABRT too and prints
# its stack to its log: no more start, and the logs are shown.
cut=0
trap 'cut=1; echo "asan: cut at the stage bound (SIGABRT)"' ABRT
pids=()
started=()
for t in "${programs[@]}"; do
  while [ "$cut" = 0 ] && [ "$(jobs -rp | wc -l)" -ge "$jobs_max" ]; do
    wait -n || true
  done
  [ "$cut" = 1 ] && break
  run_program "$t" &
  pids+=($!)
  started+=("$t")
done
status=$cut
for i in "${!started[@]}"; do
  while :; do
    wait "${pids[$i]}" && result=0 || result=$?
    # A wait cut short by the signal is no verdict: wait again.
    kill -0 "${pids[$i]}" 2>/dev/null || break
  done
  if [ "$result" -ne 0 ]; then
    echo "asan: --- end of ${started[$i]}'s log ---"
    tail -80 "$build/${started[$i]}.asan.log"
    status=1
  fi
done
exit $status
