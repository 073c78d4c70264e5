#!/usr/bin/env bash
# Sets up, builds and runs every test: unit tests, and display tests under Xvfb when there is no display.
#   tools/test.sh               all tests of the normal build
#   tools/test.sh --sanitize    the unit tests of the ASan + UBSan build
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh "$@"

export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
if [ "${1:-}" = "--sanitize" ]; then
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  cd build-asan
  ctest -L unit --output-on-failure -j"$(nproc)"
  exit
fi
cd build
if [ -z "${DISPLAY:-}" ]; then
  echo "No display: running the tests under Xvfb."
  exec xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j"$(nproc)"
fi
exec ctest --output-on-failure -j"$(nproc)"
