#!/usr/bin/env bash
# Builds and runs every benchmark program.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${MELVORA_BUILD_DIR:-$ROOT/build}"
"$ROOT/scripts/build.sh"
for b in "$BUILD"/bin/bench_*; do
  echo "== $(basename "$b")"
  "$b" "$@"
done
