#!/usr/bin/env bash
# Builds the program, the library and every test program with
# AddressSanitizer and UndefinedBehaviorSanitizer (clang) into build-asan and
# runs each test program whole, in one process, so that what one test leaves
# behind for the next (freed objects still reachable, state never reset) is
# caught too. Leaks are reported as failures.
#
#   scripts/asan.sh [extra gtest arguments for every program]
#   MELVORA_ASAN_TESTS="test_shell test_document" scripts/asan.sh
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
cmake --build "$build" -j"${MELVORA_ASAN_JOBS:-$(nproc)}"

export ASAN_OPTIONS="detect_leaks=1 halt_on_error=1 ${ASAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$(pwd)/tests/support/lsan.supp ${LSAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1 halt_on_error=1 ${UBSAN_OPTIONS:-}"
export QT_QPA_PLATFORM=offscreen

if [ -n "${MELVORA_ASAN_TESTS:-}" ]; then
  read -r -a programs <<<"$MELVORA_ASAN_TESTS"
else
  programs=()
  for t in "$build"/bin/test_*; do
    [ -x "$t" ] && programs+=("$(basename "$t")")
  done
fi
# The programs run side by side (MELVORA_ASAN_TEST_JOBS at a time); each
# one's output goes to its own log, shown in full at the end when it failed.
jobs_max=${MELVORA_ASAN_TEST_JOBS:-$(nproc)}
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
pids=()
for t in "${programs[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs_max" ]; do
    wait -n || true
  done
  run_program "$t" &
  pids+=($!)
done
status=0
for i in "${!programs[@]}"; do
  if ! wait "${pids[$i]}"; then
    echo "asan: --- end of ${programs[$i]}'s log ---"
    tail -80 "$build/${programs[$i]}.asan.log"
    status=1
  fi
done
exit $status
