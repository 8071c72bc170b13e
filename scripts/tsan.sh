#!/usr/bin/env bash
# Builds the sound library and its test program with ThreadSanitizer (clang)
# into build-tsan and runs the playback tests, which play scores on worker
# threads while other threads stop them and edit the score; then the score
# view's playback tests, where the edits are the interface thread's own,
# made under the score document's lock.
#
#   scripts/tsan.sh [extra gtest arguments]
#   MELVORA_JOBS (default: the number of processors) compilers build it.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${MELVORA_TSAN_BUILD_DIR:-build-tsan}
cc=${CC_TSAN:-clang-14}
cxx=${CXX_TSAN:-clang++-14}

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build" -G Ninja "${launcher[@]}" \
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
# A test cut at the stage's bound (SIGABRT) prints its stack.
export TSAN_OPTIONS="suppressions=$root/tests/sound/tsan.supp halt_on_error=1 second_deadlock_stack=1 handle_abort=1 ${TSAN_OPTIONS:-}"
cmake --build "$build" -j"${MELVORA_JOBS:-$(nproc)}" --target melvora_sound test_sound test_views
# Cut at the bound: the test program prints its stack and ends; so does this.
trap 'echo "tsan: cut at the stage bound (SIGABRT)"; exit 1' ABRT

export QT_QPA_PLATFORM=offscreen
"$build/bin/test_sound" --gtest_filter='Playback*' "$@"
"$build/bin/test_views" --gtest_filter='ScoreViewPlayback*' "$@"
