#!/usr/bin/env bash
# scripts/test.sh ended from outside in the middle of a stage: its summary
# names the stage it cut and every stage it never reached. The stages are
# stand-ins in a tree of their own: the build waits until the run is ended.
set -uo pipefail
SOURCE="$1"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/scripts"
cp "$SOURCE/scripts/test.sh" "$tree/scripts/"
for stub in install-deps check-disk fuzz tsan asan; do
  printf '#!/usr/bin/env bash\nexit 0\n' >"$tree/scripts/$stub.sh"
done
printf '#!/usr/bin/env bash\necho building\nexec sleep 120\n' >"$tree/scripts/build.sh"
chmod +x "$tree/scripts/"*.sh

MELVORA_CI_LOGS="$tree/logs" MELVORA_CI_ARTIFACTS="$tree/artifacts" MELVORA_BUILD_DIR="$tree/build" \
  MELVORA_JOBS=1 bash "$tree/scripts/test.sh" >"$tree/out" 2>&1 &
run=$!
for _ in $(seq 300); do
  grep -q '^building' "$tree/out" 2>/dev/null && break
  sleep 0.1
done
kill -TERM "$run"
wait "$run"
status=$?
summary="$(sed -n '/^=== summary/,$p' "$tree/out")"
echo "$summary"
fail=0
expect() {
  grep -qE "$1" <<<"$summary" || { echo "missing: $1"; fail=1; }
}
[ "$status" -ne 0 ] || { echo "the ended run answered 0"; fail=1; }
expect '^stage deps +passed'
expect '^stage disk +passed'
expect '^stage build +FAILED: the run was ended \(SIGTERM\)'
for stage in ctest fuzz tsan asan; do
  expect "^stage $stage +not reached"
done
exit "$fail"
