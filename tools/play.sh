#!/usr/bin/env bash
# Sets up, builds and starts the game on its bundled demo data (under Xvfb when there is no display).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
cd "$ROOT"
bash tools/setup.sh

cd "$ROOT/build/game"
cmd=("$ROOT/build/game/adventure" "$@")
if [ -z "${DISPLAY:-}" ]; then
  echo "No display: running under Xvfb (nothing will be visible)."
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "${cmd[@]}"
fi
exec "${cmd[@]}"
