#!/usr/bin/env bash
# Installs what is missing, checks the free disk space, builds everything,
# and runs the stages: every test through CTest, each fuzz target on its
# committed corpus and then exploring (scripts/fuzz.sh), the playback tests
# under ThreadSanitizer, and every test program under AddressSanitizer and
# UBSan.
#
# Every stage runs, whatever an earlier one did (only CTest needs the build),
# and each one within a bound of its own: past it the stage's processes get
# SIGABRT, so that a hung test prints its stacks, and SIGKILL 30 s later.
# Each stage's output goes to the console and to its own log in
# MELVORA_CI_LOGS (default ci-logs/); the run ends with one line per stage,
# after the end of the log of each stage that failed, and with status 0 only
# when every stage passed. The lines come also when the run is ended from
# outside (SIGTERM, SIGINT), with one for each stage it never reached. Inputs the fuzz stage found failing are kept in
# MELVORA_CI_ARTIFACTS (default ci-artifacts/) and named in its lines.
#
#   MELVORA_JOBS (default: the number of processors) is every stage's number
#   of jobs: compilers, tests side by side, fuzz targets side by side;
#   MELVORA_SKIP_FUZZ=1, MELVORA_SKIP_TSAN=1, MELVORA_SKIP_ASAN=1 leave a stage out;
#   MELVORA_FUZZ_SECONDS (default 30) is each fuzz target's exploring time;
#   MELVORA_<STAGE>_MINUTES (DEPS, BUILD, CTEST, FUZZ, TSAN, ASAN) changes a
#   stage's bound.
set -uo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${MELVORA_BUILD_DIR:-$ROOT/build}"
LOGS="${MELVORA_CI_LOGS:-$ROOT/ci-logs}"
ARTIFACTS="${MELVORA_CI_ARTIFACTS:-$ROOT/ci-artifacts}"
export MELVORA_JOBS="${MELVORA_JOBS:-$(nproc)}"
mkdir -p "$LOGS"
export QT_QPA_PLATFORM=offscreen
# Where a test program that gets SIGABRT writes the stacks of its threads
# (tests/support/TestMain.cpp), besides its own output.
export MELVORA_STACKS_DIR="$LOGS/stacks"
rm -rf "$MELVORA_STACKS_DIR"
mkdir -p "$MELVORA_STACKS_DIR"

# The bounds, in minutes. They leave room for a cold compiler cache on 8
# processors shared with other work (where the ThreadSanitizer build alone
# took 8 min), and together (79 min) stay within CI's 90 minutes.
bound_of() {
  local name="$1" minutes
  case "$name" in
    deps) minutes=8 ;;
    disk) minutes=1 ;;
    build) minutes=15 ;;
    ctest) minutes=8 ;;
    fuzz) minutes=10 ;;
    tsan) minutes=12 ;;
    asan) minutes=25 ;;
  esac
  local override="MELVORA_${name^^}_MINUTES"
  echo "${!override:-$minutes}"
}

# Every stage, in the order the run takes them: a summary of a run ended
# from outside names those it never reached.
all_stages=(deps disk build ctest fuzz tsan asan)
names=()
verdicts=()
failed_logs=()
run_start=$SECONDS
current=""
current_pid=""
current_start=0

# stage <name> <command...>: runs the command within the stage's bound, its
# output to the console and to the stage's log, and notes the verdict. The
# command runs in the background so that a signal to this script is handled
# at once (see finish).
stage() {
  local name="$1" log="$LOGS/$1.log" minutes
  shift
  minutes=$(bound_of "$name")
  echo "=== stage $name (bound $minutes min): $*"
  current="$name"
  current_start=$SECONDS
  : >"$log"
  # timeout makes the command a process group of its own and signals the
  # whole group: the test programs under CTest or a script get the SIGABRT.
  timeout -s ABRT -k 30 "${minutes}m" "$@" >"$log" 2>&1 </dev/null &
  current_pid=$!
  tail -n +1 -f --pid="$current_pid" "$log" &
  local tail_pid=$!
  wait "$current_pid"
  local status=$?
  wait "$tail_pid"
  current=""
  current_pid=""
  names+=("$name")
  if [ "$status" -eq 0 ]; then
    verdicts+=("passed in $(( SECONDS - current_start )) s")
  elif [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
    verdicts+=("FAILED: cut at its bound of $minutes min (status $status), log $log")
    failed_logs+=("$name")
  else
    verdicts+=("FAILED (status $status) after $(( SECONDS - current_start )) s, log $log")
    failed_logs+=("$name")
  fi
  return "$status"
}

skip() {
  names+=("$1")
  verdicts+=("skipped ($2)")
}

# The verdicts: first the end of each failed stage's log and the stacks of
# the programs that were cut, then one line per stage, so the last lines of
# the run say how it went. Runs once, at the end or when the run is ended.
finished=0
finish() {
  local why="${1:-}"
  [ "$finished" = 1 ] && return
  finished=1
  if [ -n "$current" ]; then
    # Ended from outside in the middle of a stage: the stage is cut too,
    # with its stacks.
    # timeout passes the SIGABRT on to the stage's processes; they have
    # a little time for their stacks before the whole group is killed.
    kill -ABRT "$current_pid" 2>/dev/null
    for _ in $(seq 20); do
      kill -0 "$current_pid" 2>/dev/null || break
      sleep 1
    done
    kill -KILL -- "-$current_pid" 2>/dev/null
    names+=("$current")
    verdicts+=("FAILED: the run was ended ($why) after $(( SECONDS - current_start )) s in this stage, log $LOGS/$current.log")
    failed_logs+=("$current")
  fi
  for name in "${failed_logs[@]}"; do
    echo
    echo "=== end of the $name stage's log ($LOGS/$name.log) ==="
    tail -n 40 "$LOGS/$name.log"
  done
  for f in "$MELVORA_STACKS_DIR"/*; do
    [ -s "$f" ] || continue
    echo
    echo "=== stacks of a program that got SIGABRT ($f) ==="
    cat "$f"
  done
  echo
  echo "=== summary ($(( SECONDS - run_start )) s, $MELVORA_JOBS jobs)"
  local status=0
  for i in "${!names[@]}"; do
    printf 'stage %-6s %s\n' "${names[$i]}" "${verdicts[$i]}"
    case "${verdicts[$i]}" in FAILED*) status=1 ;; esac
  done
  local s
  for s in "${all_stages[@]}"; do
    [[ " ${names[*]} " == *" $s "* ]] || printf 'stage %-6s %s\n' "$s" "not reached"
  done
  [ -n "$why" ] && { echo "the run was ended ($why) before every stage ran"; status=1; }
  [ -d "$ARTIFACTS/fuzz" ] && [ -n "$(ls -A "$ARTIFACTS/fuzz" 2>/dev/null)" ] &&
    echo "fuzz inputs kept: $(ls "$ARTIFACTS/fuzz" | sed "s|^|$ARTIFACTS/fuzz/|" | tr '\n' ' ')"
  exit "$status"
}
trap 'finish SIGTERM' TERM
trap 'finish SIGINT' INT
trap 'finish "exit status $?"' EXIT

stage deps "$ROOT/scripts/install-deps.sh"
built=0
if stage disk "$ROOT/scripts/check-disk.sh"; then
  stage build "$ROOT/scripts/build.sh" && built=1
else
  skip build "not enough disk space"
fi
# The plain test run first after the build: its verdict is there early.
if [ "$built" = 1 ]; then
  # CTest itself outlives the SIGABRT, to show the output of the tests it
  # ends (their stacks). Each test has its own time bound, given where the
  # tests are registered (tests/CMakeLists.txt).
  stage ctest bash -c 'trap "" ABRT; cd "$1" && exec ctest --output-on-failure -j"$MELVORA_JOBS"' \
    ctest "$BUILD"
else
  skip ctest "no build"
fi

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
finish
