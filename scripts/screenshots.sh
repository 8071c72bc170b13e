#!/usr/bin/env bash
# Screenshots of the real program under a virtual display (Xvfb with the
# openbox window manager), in a settings world of its own.
#   scripts/screenshots.sh <out-dir> <name>=<xdotool steps> ...
# Each step list runs in turn (with "xdotool" implied at every ";"), and
# the whole screen is then captured as <out-dir>/<name>.png. The program
# starts with MELVORA_ARGS as its command line, without the start-up tips
# unless MELVORA_SHOW_TIPS is set.
set -euo pipefail
out=$1
shift
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${MELVORA_BIN:-$root/build/bin/melvora}
mkdir -p "$out"
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
# The start-up tips would take the first keys; MELVORA_SHOW_TIPS=1 keeps them.
if [ -z "${MELVORA_SHOW_TIPS:-}" ]; then
  mkdir -p "$XDG_CONFIG_HOME/ovk" && printf '[Tip]\nStartUp=1\n' >"$XDG_CONFIG_HOME/ovk/Melvora.conf"
fi
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 >/dev/null 2>&1 &
sleep 1
export DISPLAY=$display
openbox >/dev/null 2>&1 &
sleep 1
MELVORA_NO_SOUND=1 "$bin" ${MELVORA_ARGS:-} >"$work/melvora.log" 2>&1 &
sleep 3
for shot in "$@"; do
  name=${shot%%=*}
  steps=${shot#*=}
  IFS=';' read -ra parts <<<"$steps"
  for part in "${parts[@]}"; do
    [ -n "${part// /}" ] && eval "xdotool $part"
    sleep 0.4
  done
  sleep 0.8
  import -window root "$out/$name.png"
done
