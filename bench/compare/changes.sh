#!/usr/bin/env bash
# Scene changes of this build beside another build of the game, alternated round by round in one run so that the
# machine's load drifts over both alike: startup_bench over the seven demo scenes, made at once and half a fade
# after the request (--fade, the demo's own way). Prints, for each build and each way, the median of the rounds
# for every scene and the median of the rounds' sums.
# Usage: bash bench/compare/changes.sh OTHER_BUILD_FOLDER   (env: BUILD=build folder, ROUNDS=5)
# Run it under taskset to see fewer cores (the programs it starts inherit the mask), e.g.
#   taskset -c 2,3 bash bench/compare/changes.sh /tmp/other/build
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=$(cd "${BUILD:-$ROOT/build}" && pwd)
OTHER=$(cd "${1:?usage: changes.sh OTHER_BUILD_FOLDER}" && pwd)
ROUNDS=${ROUNDS:-5}
# shellcheck source=common.sh
source "$ROOT/bench/compare/common.sh"

if [ -z "${CHANGES_DISPLAY:-}" ]; then
    export CHANGES_DISPLAY=1
    exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} LIBGL_ALWAYS_SOFTWARE=1
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# One run: "scene ms" lines, and a "sum ms" line.
run() {
    local build=$1 way=$2
    "$build/bench/startup/startup_bench" $way "$build/game/" "${SCENES[@]}" 2>/dev/null |
        sed -n 's/^scene change \(after fade \)\{0,1\}\([^ ]*\) *\([0-9.]*\) ms.*/\2 \3/p' |
        awk '{print; sum += $2} END {print "sum", sum}'
}

for ((round = 1; round <= ROUNDS; ++round)); do
    for way in at-once --fade; do
        run "$BUILD" "${way/at-once/}" >> "$WORK/this$way.txt"
        run "$OTHER" "${way/at-once/}" >> "$WORK/other$way.txt"
    done
done

printf '%-28s %16s %16s\n' "median of $ROUNDS rounds (ms)" "at once" "--fade"
printf '%-28s %16s %16s\n' "" "this / other" "this / other"
for scene in "${SCENES[@]}" sum; do
    line=$(printf '%-28s' "${scene%%/*}")
    for way in at-once --fade; do
        this=$(awk -v s="$scene" '$1 == s {print $2}' "$WORK/this$way.txt" | median)
        other=$(awk -v s="$scene" '$1 == s {print $2}' "$WORK/other$way.txt" | median)
        line+=$(printf ' %16s' "$this / $other")
    done
    echo "$line"
done
