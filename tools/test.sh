#!/usr/bin/env bash
# Sets up, builds and runs every test: unit tests, and display tests under Xvfb when there is no display.
#   tools/test.sh               all tests of the normal build
#   tools/test.sh --sanitize    the unit tests of the ASan + UBSan build
#   tools/test.sh --tsan        the tests labelled threads (unit and display) on the ThreadSanitizer build
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh "$@"

export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
if [ "${1:-}" = "--tsan" ]; then
  # A report fails its test (exit code 66 at the end of the run). The suppressions cover system libraries only.
  export TSAN_OPTIONS="halt_on_error=0:exitcode=66:second_deadlock_stack=1:suppressions=$PWD/tools/tsan.supp"
  cd build-tsan
  # ThreadSanitizer needs a fixed address layout on kernels that randomise more address bits than it expects.
  run=(setarch "$(uname -m)" -R ctest -L threads --output-on-failure -j"$(nproc)")
  if [ -z "${DISPLAY:-}" ]; then
    echo "No display: running the tests under Xvfb."
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "${run[@]}"
  fi
  exec "${run[@]}"
fi
if [ "${1:-}" = "--sanitize" ]; then
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
  export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp"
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
