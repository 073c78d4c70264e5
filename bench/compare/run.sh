#!/usr/bin/env bash
# Compares the game with the peer framework's minimal game (one full-screen picture, the framework's defaults),
# side by side in one run under one Xvfb server, round by round (ours, then the peer), and prints the medians:
#   - start-up: from the program's start to its first frame on the screen (frame_probe --first-change, from
#     outside: the first change of the window's middle over a grey root, a black frame too), started right
#     after the other program ended and started after SETTLE seconds of rest (memory the last program freed
#     is then cold: on a virtual machine that hands freed memory back to its host, touching it again costs
#     much more), and to its first non-black frame (the game's intro fades in from black, so this one comes
#     some frames later);
#   - idle: CPU seconds per second and resident memory on its still first screen, measured IDLE seconds long
#     from TITLE seconds after the first frame (the game's opening splashes have ended then: its title screen);
#   - scene changes (ours only, the peer has no scenes): the time the screen stays frozen for each demo scene
#     (startup_bench: the change and the new scene's first frame), made at once and made half a fade after it
#     was asked for (as the demo's fades to black do: the scene's pictures are decoded meanwhile), and the
#     resident memory with the workshop shown.
# Usage: bash bench/compare/run.sh PEER_GAME_FOLDER   (env: BUILD=build folder, ROUNDS=5, IDLE=5 seconds,
#        SETTLE=1 second, TITLE=10 seconds)
# The peer runs as `love PEER_GAME_FOLDER` (Debian package love). The machine should be otherwise quiet: on a
# shared one, repeat the run and quote medians.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=$(cd "${BUILD:-$ROOT/build}" && pwd) # absolute: the rounds run the game from its folder
ROUNDS=${ROUNDS:-5}
IDLE=${IDLE:-5}
SETTLE=${SETTLE:-1}
TITLE=${TITLE:-10}
PEER=${1:?usage: run.sh PEER_GAME_FOLDER}
PEER=$(cd "$PEER" && pwd)
# shellcheck source=common.sh
source "$ROOT/bench/compare/common.sh"

if [ -z "${FRAME_PROBE_DISPLAY:-}" ]; then
    export FRAME_PROBE_DISPLAY=1
    exec xvfb-run -a -s "-screen 0 1280x1024x24 -br" bash "$0" "$@"
fi
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} LIBGL_ALWAYS_SOFTWARE=1
PROBE=$BUILD/bench/compare/frame_probe
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

field() { sed -n "s/.*$1=\([-0-9.]*\).*/\1/p"; }

for ((round = 1; round <= ROUNDS; ++round)); do
    mkdir -p "$WORK/data$round" "$WORK/run$round"
    mkdir -p "$WORK/dataFirst$round" "$WORK/dataRested$round"
    sleep "$SETTLE"
    (cd "$BUILD/game" && XDG_DATA_HOME="$WORK/dataRested$round" XDG_RUNTIME_DIR="$WORK/run$round" \
        "$PROBE" --first-change -- ./adventure 2>/dev/null) >> "$WORK/ours-rested.txt" || true
    sleep "$SETTLE"
    "$PROBE" --first-change -- love "$PEER" 2>/dev/null >> "$WORK/peer-rested.txt" || true
    (cd "$BUILD/game" && XDG_DATA_HOME="$WORK/dataFirst$round" XDG_RUNTIME_DIR="$WORK/run$round" \
        "$PROBE" --first-change -- ./adventure 2>/dev/null) >> "$WORK/ours-first.txt" || true
    "$PROBE" --first-change -- love "$PEER" 2>/dev/null >> "$WORK/peer-first.txt" || true
    (cd "$BUILD/game" && XDG_DATA_HOME="$WORK/data$round" XDG_RUNTIME_DIR="$WORK/run$round" \
        "$PROBE" --idle "$IDLE" --settle "$TITLE" -- ./adventure 2>/dev/null) >> "$WORK/ours.txt" || true
    "$PROBE" --idle "$IDLE" --settle "$TITLE" -- love "$PEER" 2>/dev/null >> "$WORK/peer.txt" || true
    "$BUILD/bench/startup/startup_bench" "$BUILD/game/" "${SCENES[@]}" 2>/dev/null >> "$WORK/scenes.txt" || true
    "$BUILD/bench/startup/startup_bench" --fade "$BUILD/game/" "${SCENES[@]}" 2>/dev/null >> "$WORK/fade.txt" || true
    "$BUILD/bench/startup/startup_bench" "$BUILD/game/" Workshop/Workshop.scene 2>/dev/null >> "$WORK/workshop.txt" \
        || true
done

for who in ours peer; do
    for f in first_frame_ms cpu_per_s rss_mb; do
        declare "${who}_$f=$(field "$f" < "$WORK/$who.txt" | median)"
    done
    declare "${who}_first_change_ms=$(field first_frame_ms < "$WORK/$who-first.txt" | median)"
    declare "${who}_rested_ms=$(field first_frame_ms < "$WORK/$who-rested.txt" | median)"
done
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }

printf '%-34s %10s %10s %8s\n' "figure (median of $ROUNDS rounds)" ours peer ratio
printf '%-34s %10s %10s %8s\n' "start-up to first frame (ms)" "$ours_first_change_ms" "$peer_first_change_ms" \
    "$(ratio "$ours_first_change_ms" "$peer_first_change_ms")"
printf '%-34s %10s %10s %8s\n' "same, after ${SETTLE} s of rest (ms)" "$ours_rested_ms" "$peer_rested_ms" \
    "$(ratio "$ours_rested_ms" "$peer_rested_ms")"
printf '%-34s %10s %10s %8s\n' "start-up to non-black frame (ms)" "$ours_first_frame_ms" "$peer_first_frame_ms" \
    "$(ratio "$ours_first_frame_ms" "$peer_first_frame_ms")"
printf '%-34s %10s %10s %8s\n' "idle CPU seconds per second" "$ours_cpu_per_s" "$peer_cpu_per_s" \
    "$(ratio "$ours_cpu_per_s" "$peer_cpu_per_s")"
printf '%-34s %10s %10s %8s\n' "idle resident memory (MB)" "$ours_rss_mb" "$peer_rss_mb" \
    "$(ratio "$ours_rss_mb" "$peer_rss_mb")"
workshop_mb=$(sed -n 's/^resident after the last scene: \([0-9.]*\) MB.*/\1/p' "$WORK/workshop.txt" | median)
printf '%-34s %10s %10s %8s\n' "resident memory, workshop (MB)" "$workshop_mb" "$peer_rss_mb" \
    "$(ratio "$workshop_mb" "$peer_rss_mb")"
# At once, then half a fade after the request: ms at once / ms after the fade's first half.
worst=0
worstFade=0
for scene in "${SCENES[@]}"; do
    ms=$(grep -F "scene change $scene " "$WORK/scenes.txt" | sed -n 's/.* \([0-9.]*\) ms (goal.*/\1/p' | median)
    fade=$(grep -F "scene change after fade $scene " "$WORK/fade.txt" | sed -n 's/.* \([0-9.]*\) ms (goal.*/\1/p' |
           median)
    printf '%-34s %10s %10s %8s\n' "scene change ${scene%%/*} (ms)" "$ms / $fade" "-" "-"
    worst=$(awk -v a="$ms" -v b="$worst" 'BEGIN { print (a > b) ? a : b }')
    worstFade=$(awk -v a="$fade" -v b="$worstFade" 'BEGIN { print (a > b) ? a : b }')
done
printf '%-34s %10s %10s %8s\n' "slowest scene change (ms)" "$worst / $worstFade" "-" "-"
