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
names=()
for src in "${targets[@]}"; do
  names+=("$(basename "$src" .cpp)")
done
# Only the targets and what they link; the program itself is not fuzzed.
cmake --build "$BUILD" -j"$(nproc)" --target "${names[@]}"
# The targets run side by side, a few at a time; every one runs even when an
# earlier one failed, and each failure shows the end of its log.
n=$(( $(nproc) / 2 )); [ "$n" -ge 1 ] || n=1; [ "$n" -le 4 ] || n=4
jobs_max="${MELVORA_FUZZ_JOBS:-$n}"
mkdir -p "$BUILD/artifacts"
run_target() {
  local name="$1" seeds="$ROOT/tests/fuzz/corpus/${1#fuzz_}" work="$BUILD/corpus/${1#fuzz_}"
  mkdir -p "$work"
  local args=("$work")
  [ -d "$seeds" ] && args+=("$seeds")
  # Crash and slow-unit files go next to the log, not into the source tree.
  "$BUILD/bin/$name" -max_total_time="$SECONDS_EACH" -rss_limit_mb=2048 -print_final_stats=0 \
    -artifact_prefix="$BUILD/artifacts/$name-" "${args[@]}" >"$BUILD/$name.log" 2>&1
}
pids=()
for name in "${names[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs_max" ]; do
    wait -n || true
  done
  echo "fuzz: $name for ${SECONDS_EACH}s"
  run_target "$name" &
  pids+=($!)
done
status=0
for i in "${!names[@]}"; do
  if ! wait "${pids[$i]}"; then
    echo "fuzz: ${names[$i]} FAILED (log: $BUILD/${names[$i]}.log)"
    tail -50 "$BUILD/${names[$i]}.log"
    status=1
  fi
done
exit $status
