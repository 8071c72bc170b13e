#!/usr/bin/env bash
# Builds the score document's test program with AddressSanitizer and
# UndefinedBehaviorSanitizer (clang) into build-asan and runs the randomised
# undo test and the tests of actions that must find their objects again
# after later steps replaced or deleted them.
#
#   scripts/asan.sh [extra gtest arguments]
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
cmake --build "$build" --target test_document -j"${MELVORA_ASAN_JOBS:-$(nproc)}"

export ASAN_OPTIONS="detect_leaks=1 halt_on_error=1 ${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1 halt_on_error=1 ${UBSAN_OPTIONS:-}"
export QT_QPA_PLATFORM=offscreen
"$build/bin/test_document" --gtest_filter='Seeds/*Random*:UndoActions.*:*Structure*:Signature*' "$@"
