#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need, as root or
# through sudo. Idempotent: packages already present are skipped, so a
# second run does nothing (and needs no root).
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev libx11-dev
  # The tests render printed PDF files to compare them with references.
  qt6-pdf-dev
  # The help window on Qt Help; qhelpgenerator compiles the help pages at
  # build time; Qt Help reads its collections through Qt Sql's SQLite driver.
  qt6-tools-dev qt6-tools-dev-tools qt6-documentation-tools libqt6help6 libqt6sql6-sqlite
  libgtest-dev libgmock-dev libbenchmark-dev
  lilypond-fonts python3-fonttools fonts-liberation2 fontconfig
  clang-14 libclang-rt-14-dev
  librtmidi-dev libfluidsynth-dev timgm6mb-soundfont
  python3-mido timidity
  # Independent readers of the exported TIFF files.
  libtiff-tools python3-pil
  # Page counts of the printed PDF files.
  poppler-utils
  # Screenshots of the real program under a virtual display.
  xvfb imagemagick xdotool openbox x11-apps
  # Independent checks of the printed PDF files: structure and rendering.
  qpdf poppler-utils
  # The PDF writer's font subsetter and deflate.
  libharfbuzz-dev libdeflate-dev
  # A font with CFF outlines for the PDF font tests.
  fonts-urw-base35
  # The stacks of a test program cut at its stage's bound.
  gdb
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "install-deps: missing packages (${missing[*]}); installing them needs root or sudo" >&2
    exit 1
  fi
  SUDO="sudo"
fi
# Another apt or dpkg at work (an unattended upgrade, a second run) holds
# the lock: wait for it, up to ten minutes, rather than fail at once.
LOCK_WAIT=(-o DPkg::Lock::Timeout=600)
echo "Installing: ${missing[*]}"
# The package lists' own lock is waited for here, for an apt that waits
# only for dpkg's.
for try in $(seq 20); do
  out=$($SUDO apt-get "${LOCK_WAIT[@]}" update -q 2>&1) && break
  if ! grep -q "Could not get lock" <<<"$out" || [ "$try" = 20 ]; then
    echo "$out" >&2
    exit 1
  fi
  echo "install-deps: the package lists are locked by another apt; waiting ($try)"
  sleep 30
done
echo "$out"
DEBIAN_FRONTEND=noninteractive $SUDO apt-get "${LOCK_WAIT[@]}" install -y -q --no-install-recommends "${missing[@]}"
