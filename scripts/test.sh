#!/usr/bin/env bash
# Installs what is missing, builds everything, runs each fuzz target briefly
# on its seed corpus, the playback tests under ThreadSanitizer, every test
# program under AddressSanitizer and UBSan, and then every test through CTest.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${MELVORA_BUILD_DIR:-$ROOT/build}"
"$ROOT/scripts/install-deps.sh"
"$ROOT/scripts/build.sh"
export QT_QPA_PLATFORM=offscreen
status=0
if [ "${MELVORA_SKIP_FUZZ:-0}" != 1 ]; then
  MELVORA_FUZZ_SECONDS="${MELVORA_FUZZ_SECONDS:-30}" "$ROOT/scripts/fuzz.sh" || status=$?
fi
# Playback threads under ThreadSanitizer (a separate clang build).
if [ "${MELVORA_SKIP_TSAN:-0}" != 1 ]; then
  "$ROOT/scripts/tsan.sh" || status=$?
fi
# Every test program, each whole in one process, under AddressSanitizer.
if [ "${MELVORA_SKIP_ASAN:-0}" != 1 ]; then
  "$ROOT/scripts/asan.sh" || status=$?
fi
(cd "$BUILD" && ctest --output-on-failure -j"$(nproc)") || status=$?
exit $status
