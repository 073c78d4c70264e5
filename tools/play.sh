#!/usr/bin/env bash
# Sets up, builds and starts the game on its bundled demo data (under Xvfb when there is no display).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
cd "$ROOT"
# Only the game and its data are built here; tools/test.sh builds the tests.
bash tools/setup.sh --game

cd "$ROOT/build/game"
cmd=("$ROOT/build/game/adventure" "$@")
if [ -z "${DISPLAY:-}" ]; then
  echo "No display (DISPLAY is not set): the game runs under Xvfb, a virtual screen, so nothing will be visible."
  echo "It keeps running until it is closed: press Ctrl+C to stop it."
  # Xvfb runs in a session of its own, so Ctrl+C reaches only the game, which saves and ends in its own order;
  # the virtual screen goes once the game has ended. Xvfb picks a free display number and writes it when ready.
  displayfile="$(mktemp)"
  setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$displayfile" 2>/dev/null &
  xvfb=$!
  trap 'kill "$xvfb" 2>/dev/null; rm -f "$displayfile"' EXIT
  for _ in $(seq 100); do
    [ -s "$displayfile" ] && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.1
  done
  if [ ! -s "$displayfile" ]; then
    echo "Xvfb did not start." >&2
    exit 1
  fi
  export DISPLAY=":$(head -n 1 "$displayfile")"
  status=0
  "${cmd[@]}" || status=$?
  exit "$status"
fi
exec "${cmd[@]}"
