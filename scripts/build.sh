#!/usr/bin/env bash
# Configures and builds the project into build/ (or $MELVORA_BUILD_DIR),
# with MELVORA_JOBS compilers (default: the number of processors).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${MELVORA_BUILD_DIR:-$ROOT/build}"
# A compiler cache where one is installed: a second build of the same
# sources compiles nothing again.
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "$@" >/dev/null
cmake --build "$BUILD" -j"${MELVORA_JOBS:-$(nproc)}"
