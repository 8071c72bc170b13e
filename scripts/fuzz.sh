#!/usr/bin/env bash
# Builds the libFuzzer targets with clang under ASan and UBSan into build-fuzz/
# and runs each for MELVORA_FUZZ_SECONDS seconds (default 300) on its corpus.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${MELVORA_FUZZ_BUILD_DIR:-$ROOT/build-fuzz}"
SECONDS_EACH="${MELVORA_FUZZ_SECONDS:-300}"
shopt -s nullglob
targets=("$ROOT"/tests/fuzz/fuzz_*.cpp)
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz: no targets yet"
  exit 0
fi
CC=clang-14 CXX=clang++-14 cmake -S "$ROOT" -B "$BUILD" -G Ninja -DMELVORA_FUZZ=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" -j"$(nproc)"
for src in "${targets[@]}"; do
  name="$(basename "$src" .cpp)"
  seeds="$ROOT/tests/fuzz/corpus/${name#fuzz_}"
  work="$BUILD/corpus/${name#fuzz_}"
  mkdir -p "$work" "$BUILD/artifacts"
  echo "fuzz: $name for ${SECONDS_EACH}s"
  args=("$work")
  [ -d "$seeds" ] && args+=("$seeds")
  # Crash and slow-unit files go next to the log, not into the source tree.
  "$BUILD/bin/$name" -max_total_time="$SECONDS_EACH" -rss_limit_mb=2048 -print_final_stats=0 \
    -artifact_prefix="$BUILD/artifacts/$name-" \
    "${args[@]}" 2>"$BUILD/$name.log" || { tail -50 "$BUILD/$name.log"; exit 1; }
done
