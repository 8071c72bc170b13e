#!/usr/bin/env bash
# Checks that the disk holds what the build folders of scripts/test.sh still
# need, and says plainly what is short. The sizes are those of full builds
# on Debian 12 (RelWithDebInfo); a folder already there needs only the rest.
#
#   MELVORA_SKIP_ASAN=1, MELVORA_SKIP_TSAN=1, MELVORA_SKIP_FUZZ=1 leave out
#   their folders, as they leave out their stages.
set -uo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
need_mb=0
parts=()
# need <folder> <its size in MB when built>
need() {
  local have=0
  [ -d "$1" ] && have=$(du -sm "$1" 2>/dev/null | cut -f1)
  if [ "$2" -gt "$have" ]; then
    need_mb=$(( need_mb + $2 - have ))
    parts+=("$(basename "$1") $(( ($2 - have) / 1024 )).$(( ($2 - have) % 1024 * 10 / 1024 )) GB")
  fi
}
need "${MELVORA_BUILD_DIR:-$ROOT/build}" 4800
[ "${MELVORA_SKIP_ASAN:-0}" != 1 ] && need "$ROOT/build-asan" 5600
[ "${MELVORA_SKIP_TSAN:-0}" != 1 ] && need "$ROOT/build-tsan" 700
[ "${MELVORA_SKIP_FUZZ:-0}" != 1 ] && need "$ROOT/build-fuzz" 800
# The tests' own files, the logs and the compiler cache's growth.
need_mb=$(( need_mb + 1024 ))
free_mb=$(df -Pm "$ROOT" | awk 'NR == 2 { print $4 }')
where=$(df -P "$ROOT" | awk 'NR == 2 { print $6 }')
if [ "$free_mb" -lt "$need_mb" ]; then
  echo "Not enough free disk space on $where: the run needs $need_mb MB, $free_mb MB are free."
  echo "Still to be built: ${parts[*]:-nothing}, and 1 GB for the tests and logs."
  echo "Free some space, or leave stages out with MELVORA_SKIP_ASAN=1, MELVORA_SKIP_TSAN=1 or MELVORA_SKIP_FUZZ=1."
  exit 1
fi
echo "disk: $free_mb MB free on $where, the run needs $need_mb MB (${parts[*]:-all built})"
