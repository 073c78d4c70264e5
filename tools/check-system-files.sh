#!/usr/bin/env bash
# Checks that every file the build and the tests read from the system comes from a Debian package that
# tools/setup.sh installs, so a fresh machine set up by that script alone can build and test the game. A file that
# is on this machine only because somebody installed its package by hand would let the build pass here and fail on
# the next machine; this names it and its package.
#   tools/check-system-files.sh
# What it looks at: the TrueType fonts named in the build files and in the picture maker's font table (found in the
# DejaVu folder the build reads them from), and every absolute /usr/share or /usr/lib path in the build files.
set -euo pipefail
cd "$(dirname "$0")/.."

font_dir=$(sed -n 's/^set(ADV_DEJAVU_DIR \([^ ]*\) .*/\1/p' tools/imagemaker/CMakeLists.txt)
font_dir=${font_dir:-/usr/share/fonts/truetype/dejavu}

# The package list of tools/setup.sh, one name a line.
mapfile -t packages < <(sed -n '/^PACKAGES=(/,/^)/p' tools/setup.sh | sed -e 's/^PACKAGES=(//' -e 's/)//' |
  tr -s ' \t' '\n' | sed '/^$/d')
if [ ${#packages[@]} -eq 0 ]; then
  echo "tools/setup.sh: no PACKAGES list found" >&2
  exit 1
fi

build_files=$(git ls-files -- 'CMakeLists.txt' '*/CMakeLists.txt' '*.cmake' 'tools/imagemaker/*.cpp' \
  'tools/*.sh' 'demo/art/*.txt' 'starter/art/*.txt' 2>/dev/null || true)
if [ -z "$build_files" ]; then
  build_files=$(find . -path ./build\* -prune -o \( -name CMakeLists.txt -o -name '*.cmake' \) -print)
fi

# Fonts by name (the build folds the folder in from a variable), then absolute paths as written.
mapfile -t files < <(
  # shellcheck disable=SC2086
  grep -ohE '\b[A-Za-z0-9_-]+\.ttf\b' $build_files | sort -u | while read -r name; do
    case "$name" in file.ttf|font.ttf) continue ;; esac  # placeholders in usage texts
    echo "$font_dir/$name"
  done
  # shellcheck disable=SC2086
  grep -ohE '/usr/(share|lib)/[A-Za-z0-9_./+-]+' $build_files | grep -v '/$' | sed 's/[.)]*$//' | sort -u |
    while read -r path; do [ -d "$path" ] || echo "$path"; done
)

failed=0
for file in $(printf '%s\n' "${files[@]}" | sort -u); do
  if [ ! -e "$file" ]; then
    echo "MISSING  $file is read by the build but is not on this machine" >&2
    failed=1
    continue
  fi
  owner=$(dpkg -S "$file" 2>/dev/null | head -n1 | cut -d: -f1 || true)
  if [ -z "$owner" ]; then
    echo "UNOWNED  $file belongs to no Debian package" >&2
    failed=1
    continue
  fi
  found=0
  for p in "${packages[@]}"; do [ "$p" = "$owner" ] && found=1 && break; done
  if [ $found -eq 0 ]; then
    echo "NOT LISTED  $file comes from package $owner, which tools/setup.sh does not install" >&2
    failed=1
  else
    echo "ok  $file ($owner)"
  fi
done
exit $failed
