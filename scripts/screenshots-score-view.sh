#!/usr/bin/env bash
# Screenshots of the built program under Xvfb, driven by real key presses and
# clicks (xdotool), showing the score view while music is typed: the view at
# 200 % following the caret past the window's edge, a note and a rest put in
# the middle of a scrolled strip, undone, an eighth joining the beam of the
# one before it, the bar markers with colour information (F11) and a staff
# whose voice has been emptied with Backspace. Each program run gets its own
# empty home folder, so no settings of the user are read or changed.
#
# Writes <build>/test-output/screen-*.png.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${MELVORA_BUILD_DIR:-$ROOT/build}"
OUT="$BUILD/test-output"

if [ -z "${MELVORA_UNDER_XVFB:-}" ]; then
  exec env MELVORA_UNDER_XVFB=1 xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$0" "$@"
fi

mkdir -p "$OUT"
WORK="$(mktemp -d)"
PROGRAM_PID=""
stop_program() {
  if [ -n "$PROGRAM_PID" ]; then
    kill "$PROGRAM_PID" 2>/dev/null || true
    wait "$PROGRAM_PID" 2>/dev/null || true
    PROGRAM_PID=""
  fi
}
trap 'stop_program; rm -rf "$WORK"' EXIT

# The window whose name matches, once it is there.
window() {
  local id=""
  for _ in $(seq 50); do
    id="$(xdotool search --name "$1" 2>/dev/null | head -1 || true)"
    [ -n "$id" ] && break
    sleep 0.2
  done
  [ -n "$id" ] || { echo "no window '$1'" >&2; exit 1; }
  echo "$id"
}

# A fresh program with a new score in a 1000 x 720 frame; the main frame's
# window id in MAIN.
start_program() {
  local home="$WORK/home-$1"
  mkdir -p "$home/.config/ovk"
  # No start-up tips: they would take the keys meant for the score.
  printf '[Tip]\nStartUp=1\n' >"$home/.config/ovk/Melvora.conf"
  (cd "$home" && HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
    exec "$BUILD/bin/melvora" >"$home/log" 2>&1) &
  PROGRAM_PID=$!
  MAIN="$(window '^Melvora - ')" || { cat "$home/log" >&2; exit 1; }
  sleep 1
  # Windows without a window manager stand where they are put: the mouse
  # piano goes out of the picture.
  if piano="$(xdotool search --name '^Mouse Piano$' 2>/dev/null | head -1)" && [ -n "$piano" ]; then
    xdotool windowmove "$piano" 1300 0
  fi
  xdotool windowmove "$MAIN" 0 0 windowsize "$MAIN" 1000 720
  sleep 0.5
  focus
  xdotool key ctrl+n
  sleep 1
  MAIN="$(window '^Melvora - ')"
  focus
  # Into the score, behind the time signature.
  xdotool mousemove 200 150 click 1
  sleep 0.5
}

focus() {
  xdotool windowfocus "$MAIN"
  sleep 0.2
}

# Characters typed one by one, with time for the idle repaint between them.
type_keys() {
  xdotool type --delay 120 "$1"
  sleep 0.5
}

keys() {
  xdotool key --delay 120 "$@"
  sleep 0.5
}

zoom_200() {
  xdotool mousemove 307 33 click 1  # the zoom button
  local dialog
  dialog="$(window '^Zoom$')"
  xdotool windowfocus "$dialog"
  sleep 0.2
  xdotool key alt+1 Return
  sleep 0.8
  focus
}

shot() {
  sleep 0.8
  import -window "$MAIN" "$OUT/screen-$1.png"
  echo "$OUT/screen-$1.png"
}

start_program scrolled
zoom_200
for _ in 1 2 3 4; do type_keys cdefgab; done
shot typing-follows-the-caret
keys End Left Left Left
type_keys "a "
shot scrolled-note-and-rest-inserted
keys ctrl+z
shot scrolled-rest-undone
keys ctrl+z
shot scrolled-note-undone
keys End
type_keys 8c
type_keys d
shot scrolled-eighths-beamed
stop_program

start_program colours
# Bar 1 complete; bar 2 three quarters and a half: five beats.
type_keys cdefgab2c
keys F11
# The caret away from the bar lines.
keys Home
shot colour-information-bar-markers
stop_program

start_program empty
keys BackSpace BackSpace
shot empty-voice-keeps-its-staff
stop_program
