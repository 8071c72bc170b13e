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
# Printing to PDF as whole processes, against a general score writer
# (MuseScore 3, installed here when missing; only this benchmark uses it).
if ! command -v mscore3 >/dev/null; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -q && DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends musescore3 poppler-utils || true
fi
echo "== print_pdf"
python3 "$ROOT/bench/print_pdf.py" "$BUILD" "${MELVORA_CORPUS_DIR:-$ROOT/../shared/corpus}" "${MELVORA_PRINT_RUNS:-5}"
