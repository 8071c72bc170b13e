#!/usr/bin/env bash
# Builds the libFuzzer targets with clang under ASan and UBSan into
# build-fuzz/ and runs each one in two steps, so that a run can be repeated:
#   1. it replays every input of its committed corpus (tests/fuzz/corpus/<name>)
#      and of the seeds its build makes (build-fuzz/seeds/<name>, where there
#      are such), each once;
#   2. it explores from that corpus alone for MELVORA_FUZZ_SECONDS seconds
#      (default 300) with the fixed seed MELVORA_FUZZ_SEED (default 1).
# An input that crashes, leaks, hangs or runs out of memory is kept in
# MELVORA_FUZZ_ARTIFACTS (default build-fuzz/artifacts) and named at the end,
# where every target has one line with its verdict.
#
# MELVORA_JOBS (default: the number of processors) compilers build them;
# half as many targets (at most four) run side by side.
set -uo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${MELVORA_FUZZ_BUILD_DIR:-$ROOT/build-fuzz}"
SECONDS_EACH="${MELVORA_FUZZ_SECONDS:-300}"
SEED="${MELVORA_FUZZ_SEED:-1}"
ARTIFACTS="${MELVORA_FUZZ_ARTIFACTS:-$BUILD/artifacts}"
shopt -s nullglob
targets=("$ROOT"/tests/fuzz/fuzz_*.cpp)
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz: no targets yet"
  exit 0
fi
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
CC=clang-14 CXX=clang++-14 cmake -S "$ROOT" -B "$BUILD" -G Ninja -DMELVORA_FUZZ=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null || exit 1
names=()
for src in "${targets[@]}"; do
  names+=("$(basename "$src" .cpp)")
done
# Only the targets and what they link; the program itself is not fuzzed.
jobs="${MELVORA_JOBS:-$(nproc)}"
cmake --build "$BUILD" -j"$jobs" --target "${names[@]}" || exit 1

mkdir -p "$ARTIFACTS" "$BUILD/logs"
# The common options. The per-input limit is libFuzzer's own (20 minutes),
# far beyond any input on a busy machine: only a hang reaches it.
options=(-rss_limit_mb=2048 -print_final_stats=1)

# Runs one target's two steps; its verdict goes to <log>.verdict.
run_target() {
  local name="$1" bin="$BUILD/bin/$1" seeds="$ROOT/tests/fuzz/corpus/${1#fuzz_}"
  local built="$BUILD/seeds/${1#fuzz_}"
  local work="$BUILD/corpus/${1#fuzz_}" log="$BUILD/logs/$1.log" verdict="$BUILD/logs/$1.verdict"
  local start=$SECONDS inputs=()
  [ -d "$seeds" ] && inputs=("$seeds"/*)
  [ -d "$built" ] && inputs+=("$built"/*)
  : >"$log"
  # What this run finds is told from what earlier runs left by this stamp.
  local stamp="$BUILD/logs/$1.stamp"
  : >"$stamp"
  if [ ${#inputs[@]} -gt 0 ]; then
    echo "== replay of ${#inputs[@]} seed inputs" >>"$log"
    if ! "$bin" "${options[@]}" -artifact_prefix="$ARTIFACTS/$name-" "${inputs[@]}" >>"$log" 2>&1; then
      # The committed input that failed is the last one the replay ran.
      local input
      input=$(grep -o '^Running: .*' "$log" | tail -1 | cut -c10-)
      echo "FAILED replaying the committed corpus at ${input:-?} ($(( SECONDS - start )) s)" >"$verdict"
      return 1
    fi
  fi
  # The exploration starts from the committed corpus alone, every run.
  rm -rf "$work"
  mkdir -p "$work"
  local dirs=("$work")
  [ -d "$seeds" ] && dirs+=("$seeds")
  [ -d "$built" ] && dirs+=("$built")
  echo "== exploring for ${SECONDS_EACH}s with seed $SEED" >>"$log"
  if ! "$bin" "${options[@]}" -seed="$SEED" -max_total_time="$SECONDS_EACH" \
      -artifact_prefix="$ARTIFACTS/$name-" "${dirs[@]}" >>"$log" 2>&1; then
    local found
    found=$(find "$ARTIFACTS" -maxdepth 1 -newer "$stamp" -name "$name-*" \
              \( -name "*-crash-*" -o -name "*-leak-*" -o -name "*-timeout-*" -o -name "*-oom-*" \) | head -1)
    echo "FAILED exploring: new failing input kept at ${found:-? (none written)} ($(( SECONDS - start )) s)" >"$verdict"
    return 1
  fi
  local runs
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | tail -1 | grep -o '[0-9]*$')
  echo "passed: ${#inputs[@]} seed inputs, ${runs:-?} runs exploring ($(( SECONDS - start )) s)" >"$verdict"
}

# The targets run side by side, a few at a time; every one runs even when
# an earlier one failed.
jobs_max=$(( jobs / 2 )); [ "$jobs_max" -ge 1 ] || jobs_max=1; [ "$jobs_max" -le 4 ] || jobs_max=4
# Cut at the stage's bound, the running targets get the SIGABRT too: they
# print their stacks to their logs (libFuzzer's -handle_abrt) and end; no
# more start, and their logs are shown.
cut=0
trap 'cut=1; echo "fuzz: cut at the stage bound (SIGABRT)"' ABRT
pids=()
started=()
for name in "${names[@]}"; do
  while [ "$cut" = 0 ] && [ "$(jobs -rp | wc -l)" -ge "$jobs_max" ]; do
    wait -n || true
  done
  [ "$cut" = 1 ] && break
  echo "fuzz: $name"
  run_target "$name" &
  pids+=($!)
  started+=("$name")
done
status=$cut
failed=()
for i in "${!started[@]}"; do
  while :; do
    wait "${pids[$i]}" && result=0 || result=$?
    # A wait cut short by the signal is no verdict: wait again.
    kill -0 "${pids[$i]}" 2>/dev/null || break
  done
  [ "$result" -eq 0 ] || { status=1; failed+=("${started[$i]}"); }
done
for name in "${failed[@]}"; do
  echo "fuzz: --- end of $name's log ($BUILD/logs/$name.log) ---"
  tail -40 "$BUILD/logs/$name.log"
done
echo "fuzz: seed $SEED, ${SECONDS_EACH}s exploring each"
for name in "${names[@]}"; do
  printf 'fuzz: %-28s %s\n' "$name" "$(cat "$BUILD/logs/$name.verdict" 2>/dev/null || echo 'FAILED without a verdict')"
done
exit $status
