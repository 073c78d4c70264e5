#!/usr/bin/env bash
# Turns a game maker's source folder, shaped like starter/, into a runnable game folder:
#   tools/makegame.sh [--build DIR] [--password P | --no-password] [--tree DIR] <source folder> <game folder>
#
# The source folder holds (only config.lua and data/ are required):
#   config.lua           copied beside the program
#   data/                everything below it goes into data.pak under its own name ("data/scenes/..."), except
#                        data/fonts/ and data/particles/, which the game reads from disk and are copied beside it
#   art/*.txt            picture descriptions, drawn by imagemaker into the pack (their paths start with "data/")
#   strings/*.txt, *.dlg string tables and dialogs in UTF-8, written by strtable as data/strings/<name> (UTF-16)
# The game folder gets the program (adventure), config.lua, data.pak, data/fonts/ (the build's fonts, with the
# source's own data/fonts/ copied over them) and data/particles/ (the source's own, if any). Start the game with
#   cd <game folder> && ./adventure
# Before anything is written there, the source is checked (build/tools/gamecheck/gamecheck) as the game reads it:
#   - every .lua and .scene file loads as Lua;
#   - every picture a resource script (.res) names is in the pack's folder or the source's data/;
#   - every scene file below data/scenes/ describes a whole scene, its ScriptName is there, its ResourceName
#     declares a Sprite or Animation for each object's descName, and the mini-game settings files its layers
#     name are there and have a MiniGameType that names a kind of mini-game;
#   - every ChangeScene("<scene>", ...) of a script names a scene file data/scenes/<scene> that is there (a name the
#     script computes is not checked);
#   - data/fonts/fonts.fnt declares the fonts "System", "Dialogs" and "EyeSpyFont" (the game does not start without
#     them) and every font file it names is there.
# A fault stops the command with the source file to mend and its line, and the game folder is left as it was.
#
#   --build DIR      the build folder that holds the program and the tools (default: build/ of this tree;
#                    `bash tools/setup.sh --game` makes it)
#   --password P     the pack's password (set the same one as PackPassword in config.lua's table);
#   --no-password    an unencrypted pack; without either, $PACK_PASSWORD, else the game's default password
#   --tree DIR       the folder the pack is made from, kept afterwards to look at (default: a temporary folder)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"

usage() {
  sed -n '2,/^set -euo/p' "$0" | sed '$d' | sed 's/^# \{0,1\}//' >&2
  exit 2
}
fail() {
  echo "makegame: $*" >&2
  exit 1
}

BUILD="$ROOT/build"
TREE=""
PACK_ARGS=()
POSITIONAL=()
while [ $# -gt 0 ]; do
  case "$1" in
    --build) [ $# -ge 2 ] || usage; BUILD="$2"; shift 2 ;;
    --password) [ $# -ge 2 ] || usage; PACK_ARGS=(--password "$2"); shift 2 ;;
    --no-password) PACK_ARGS=(--no-password); shift ;;
    --tree) [ $# -ge 2 ] || usage; TREE="$2"; shift 2 ;;
    -h|--help) usage ;;
    -*) echo "makegame: unknown option $1" >&2; usage ;;
    *) POSITIONAL+=("$1"); shift ;;
  esac
done
[ ${#POSITIONAL[@]} -eq 2 ] || usage
SOURCE="${POSITIONAL[0]}"
GAME="${POSITIONAL[1]}"
# A folder name that starts with '-' would read as an option to find, cp and the rest.
case "$SOURCE" in -*) SOURCE="./$SOURCE" ;; esac
case "$GAME" in -*) GAME="./$GAME" ;; esac
case "$TREE" in -*) TREE="./$TREE" ;; esac

# ---- What is needed: the source's two required pieces, and the program and tools of a build -------------------
[ -d "$SOURCE" ] || fail "no source folder $SOURCE"
[ -f "$SOURCE/config.lua" ] || fail "$SOURCE has no config.lua"
[ -d "$SOURCE/data" ] || fail "$SOURCE has no data/ folder (the game asks for its files as data/...)"
PROGRAM="$BUILD/game/adventure"
FONTS="$BUILD/game/data/fonts"
IMAGEMAKER="$BUILD/tools/imagemaker/imagemaker"
STRTABLE="$BUILD/tools/strtable/strtable"
PACKTOOL="$BUILD/tools/pack/packtool"
GAMECHECK="$BUILD/tools/gamecheck/gamecheck"
for needed in "$PROGRAM" "$IMAGEMAKER" "$STRTABLE" "$PACKTOOL" "$GAMECHECK"; do
  [ -x "$needed" ] || fail "$needed is missing: build the game and its tools first (bash tools/setup.sh --game)"
done
[ -f "$FONTS/fonts.fnt" ] || fail "$FONTS/fonts.fnt is missing: build the game first (bash tools/setup.sh --game)"

# ---- The scripts: each .lua and .scene file loads as Lua (nothing is run) ------------------------------------
SCRIPTS=()
while IFS= read -r -d '' file; do
  SCRIPTS+=("$file")
done < <(find "$SOURCE" -type f \( -iname '*.lua' -o -iname '*.scene' \) -print0 | sort -z)
if [ ${#SCRIPTS[@]} -gt 0 ] && ! FAULTS="$("$GAMECHECK" lua "${SCRIPTS[@]}")"; then
  printf '%s\n' "$FAULTS" >&2
  fail "the scripts above do not load as Lua (each line gives the file and the line); mend them and run again"
fi

# ---- Work folders: the pack's folder, and the game folder's new content, put in place only when all is well ----
STAGE=""
KEEP_TREE=1
cleanup() {
  if [ -n "$STAGE" ]; then rm -rf "$STAGE"; fi
  if [ "$KEEP_TREE" != 1 ]; then rm -rf "$TREE"; fi
}
trap cleanup EXIT
if [ -n "$TREE" ]; then
  rm -rf "$TREE"
  mkdir -p "$TREE"
else
  TREE="$(mktemp -d)"
  KEEP_TREE=0
fi
STAGE="$(mktemp -d)"

# ---- The pack's folder: data/ without what is read from disk, the pictures and the string tables --------------
(cd "$SOURCE" && tar -cf - --exclude=./data/fonts --exclude=./data/particles ./data) | (cd "$TREE" && tar -xf -)
shopt -s nullglob
# A description that lays other descriptions' pictures over its own (imagemaker's `picture`) needs them drawn first:
# one that fails is drawn again once all the others are, and only then is its fault reported.
again=()
for description in "$SOURCE"/art/*.txt; do
  "$IMAGEMAKER" "$description" "$TREE" >/dev/null 2>&1 || again+=("$description")
done
for description in "${again[@]}"; do
  "$IMAGEMAKER" "$description" "$TREE" >/dev/null || fail "imagemaker could not draw $description"
done
for table in "$SOURCE"/strings/*.txt "$SOURCE"/strings/*.dlg; do
  mkdir -p "$TREE/data/strings"
  "$STRTABLE" "$table" "$TREE/data/strings/$(basename "$table")" || fail "strtable could not convert $table"
done

# ---- The pictures every resource script names: in the pack's folder, or on disk beside the program -----------
RESOURCE_SCRIPTS=()
while IFS= read -r -d '' file; do
  RESOURCE_SCRIPTS+=("$file")
done < <(cd "$TREE" && find data -type f -iname '*.res' -print0 | sort -z)
if [ ${#RESOURCE_SCRIPTS[@]} -gt 0 ] &&
   ! FAULTS="$("$GAMECHECK" pictures --source "$SOURCE" --in "$TREE" --in "$SOURCE" "${RESOURCE_SCRIPTS[@]}" \
               2>/dev/null)"; then
  printf '%s\n' "$FAULTS" >&2
  fail "pictures named above are missing: put each under $SOURCE/data/ or draw it in $SOURCE/art/*.txt, or mend" \
       "the name in the resource script"
fi

# ---- The scenes: what their files and the scripts name is in the game ----------------------------------------
if ! FAULTS="$("$GAMECHECK" scenes --source "$SOURCE" --in "$TREE" 2>/dev/null)"; then
  printf '%s\n' "$FAULTS" >&2
  fail "the scenes above name what the game does not have (each line gives the file and the line); mend them and" \
       "run again"
fi

# ---- The game folder's new content, made and checked aside -----------------------------------------------------
"$PACKTOOL" --quiet "${PACK_ARGS[@]}" "$TREE" "$STAGE/data.pak" || fail "packtool could not write the pack"
# The build's fonts and their font script belong together; a game's own fonts (and its own fonts.fnt naming them)
# are copied over them.
mkdir -p "$STAGE/data/fonts" "$STAGE/data/particles"
cp -R "$FONTS/." "$STAGE/data/fonts/"
[ -d "$SOURCE/data/fonts" ] && cp -R "$SOURCE/data/fonts/." "$STAGE/data/fonts/"
[ -d "$SOURCE/data/particles" ] && cp -R "$SOURCE/data/particles/." "$STAGE/data/particles/"

# Without its three fonts the game does not start (exit status 4): fonts.fnt declares them, and every file it names
# is there.
if ! FAULTS="$("$GAMECHECK" fonts --source "$SOURCE" --in "$STAGE" 2>/dev/null)"; then
  printf '%s\n' "$FAULTS" >&2
  fail "data/fonts/fonts.fnt lacks the fonts above: declare them (Font \"<name>\" { filename = ... })"
fi
while IFS= read -r file; do
  [ -f "$STAGE/$file" ] ||
    fail "data/fonts/fonts.fnt names $file, which is not in $SOURCE/data/fonts/ nor among the build's fonts ($FONTS)"
done < <(sed 's/;.*//' "$STAGE/data/fonts/fonts.fnt" | grep -o 'filename[[:space:]]*=[[:space:]]*"[^"]*"' |
         sed 's/^[^"]*"\(.*\)"$/\1/')

# ---- The game folder ------------------------------------------------------------------------------------------
mkdir -p "$GAME"
cp "$STAGE/data.pak" "$GAME/data.pak.new"
mv -f "$GAME/data.pak.new" "$GAME/data.pak"
cp "$SOURCE/config.lua" "$GAME/config.lua"
# A fresh copy of the program: replacing the file rather than writing into it keeps a running copy intact.
rm -f "$GAME/adventure"
cp "$PROGRAM" "$GAME/adventure"
rm -rf "$GAME/data/fonts" "$GAME/data/particles"
mkdir -p "$GAME/data"
cp -R "$STAGE/data/fonts" "$STAGE/data/particles" "$GAME/data/"

echo "The game is in $GAME: cd \"$GAME\" && ./adventure"
