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
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "${cmd[@]}"
fi
exec "${cmd[@]}"
