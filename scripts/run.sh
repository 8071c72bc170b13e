#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${MELVORA_BUILD_DIR:-$ROOT/build}"
"$ROOT/scripts/install-deps.sh"
MELVORA_BUILD_DIR="$BUILD" "$ROOT/scripts/build.sh"
exec "$BUILD/bin/melvora" "$@"
