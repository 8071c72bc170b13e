#!/usr/bin/env bash
# Installs what is missing, builds everything, and runs the stages: each fuzz
# target on its committed corpus and then exploring (scripts/fuzz.sh), the
# playback tests under ThreadSanitizer, every test program under
# AddressSanitizer and UBSan, and every test through CTest.
#
# Every stage runs, whatever an earlier one did (only CTest needs the build).
# Each one's output goes to the console and to its own log in
# MELVORA_CI_LOGS (default ci-logs/); the run ends with one line per stage,
# after the end of the log of each stage that failed, and with status 0 only
# when every stage passed. Inputs the fuzz stage found failing are kept in
# MELVORA_CI_ARTIFACTS (default ci-artifacts/) and named in its lines.
#
#   MELVORA_SKIP_FUZZ=1, MELVORA_SKIP_TSAN=1, MELVORA_SKIP_ASAN=1 leave a stage out;
#   MELVORA_FUZZ_SECONDS (default 30) is each fuzz target's exploring time.
set -uo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${MELVORA_BUILD_DIR:-$ROOT/build}"
LOGS="${MELVORA_CI_LOGS:-$ROOT/ci-logs}"
ARTIFACTS="${MELVORA_CI_ARTIFACTS:-$ROOT/ci-artifacts}"
# What one test may take before the runner calls it hung. The tests have no
# deadlines of their own; this only ends a hang, far beyond any slow machine.
TEST_TIMEOUT="${MELVORA_TEST_TIMEOUT:-1500}"
mkdir -p "$LOGS"
export QT_QPA_PLATFORM=offscreen

names=()
verdicts=()
failed_logs=()
run_start=$SECONDS

# stage <name> <command...>: runs the command, its output to the console and
# to the stage's log, and notes the verdict.
stage() {
  local name="$1" log="$LOGS/$1.log" start=$SECONDS
  shift
  echo "=== stage $name: $*"
  "$@" 2>&1 | tee "$log"
  local status=${PIPESTATUS[0]}
  names+=("$name")
  if [ "$status" -eq 0 ]; then
    verdicts+=("passed in $(( SECONDS - start )) s")
  else
    verdicts+=("FAILED (status $status) after $(( SECONDS - start )) s, log $log")
    failed_logs+=("$name")
  fi
  return "$status"
}

skip() {
  names+=("$1")
  verdicts+=("skipped ($2)")
}

stage deps "$ROOT/scripts/install-deps.sh"
built=0
stage build "$ROOT/scripts/build.sh" && built=1

if [ "${MELVORA_SKIP_FUZZ:-0}" != 1 ]; then
  export MELVORA_FUZZ_SECONDS="${MELVORA_FUZZ_SECONDS:-30}" MELVORA_FUZZ_ARTIFACTS="$ARTIFACTS/fuzz"
  stage fuzz "$ROOT/scripts/fuzz.sh"
else
  skip fuzz "MELVORA_SKIP_FUZZ"
fi
# Playback threads under ThreadSanitizer (a separate clang build).
if [ "${MELVORA_SKIP_TSAN:-0}" != 1 ]; then
  stage tsan "$ROOT/scripts/tsan.sh"
else
  skip tsan "MELVORA_SKIP_TSAN"
fi
# Every test program, each whole in one process, under AddressSanitizer.
if [ "${MELVORA_SKIP_ASAN:-0}" != 1 ]; then
  stage asan "$ROOT/scripts/asan.sh"
else
  skip asan "MELVORA_SKIP_ASAN"
fi
if [ "$built" = 1 ]; then
  stage ctest bash -c 'cd "$1" && ctest --output-on-failure --timeout "$2" -j"$(nproc)"' ctest "$BUILD" "$TEST_TIMEOUT"
else
  skip ctest "the build failed"
fi

# The verdicts: first the end of each failed stage's log, then one line per
# stage, so the last lines of the run say how it went.
for name in "${failed_logs[@]}"; do
  echo
  echo "=== end of the $name stage's log ($LOGS/$name.log) ==="
  tail -n 40 "$LOGS/$name.log"
done
echo
echo "=== summary ($(( SECONDS - run_start )) s)"
status=0
for i in "${!names[@]}"; do
  printf 'stage %-6s %s\n' "${names[$i]}" "${verdicts[$i]}"
  case "${verdicts[$i]}" in FAILED*) status=1 ;; esac
done
[ -d "$ARTIFACTS/fuzz" ] && [ -n "$(ls -A "$ARTIFACTS/fuzz" 2>/dev/null)" ] &&
  echo "fuzz inputs kept: $(ls "$ARTIFACTS/fuzz" | sed "s|^|$ARTIFACTS/fuzz/|" | tr '\n' ' ')"
exit $status
