#!/usr/bin/env bash
# Builds the sound library and its test program with ThreadSanitizer (clang)
# into build-tsan and runs the playback tests, which play scores on worker
# threads while other threads stop them and edit the score; then the score
# view's playback tests, where the edits are the interface thread's own,
# made under the score document's lock.
#
#   scripts/tsan.sh [extra gtest arguments]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${MELVORA_TSAN_BUILD_DIR:-build-tsan}
cc=${CC_TSAN:-clang-14}
cxx=${CXX_TSAN:-clang++-14}

cmake -S . -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_C_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" \
  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=thread" \
  -DMELVORA_BUILD_BENCH=OFF >/dev/null
# The build's own generators (the splash picture, the toolbar pictures) run
# instrumented too: they take the same suppressions, or Qt's pooled threads,
# which the sanitizer cannot see into, fail the build now and then.
export TSAN_OPTIONS="suppressions=$root/tests/sound/tsan.supp halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
cmake --build "$build" --target melvora_sound test_sound test_views

export QT_QPA_PLATFORM=offscreen
"$build/bin/test_sound" --gtest_filter='Playback*' "$@"
"$build/bin/test_views" --gtest_filter='ScoreViewPlayback*' "$@"
