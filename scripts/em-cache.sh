#!/bin/sh
# Prepares the per-user emscripten cache given as $1 (system libraries of the
# wasm build). Debian's emscripten ships them prebuilt in a read-only, frozen
# cache; we seed ours with links to those files so nothing is rebuilt, while
# emscripten (run with EM_FROZEN_CACHE empty) may still add what is missing.
set -eu

DIR=${1:?usage: em-cache.sh CACHE_DIR}

# Where this emscripten keeps its own cache when nothing overrides it.
SOURCE=$(env -u EM_CACHE -u EM_FROZEN_CACHE em-config CACHE 2>/dev/null || true)
ROOTDIR=$(env -u EM_CACHE em-config EMSCRIPTEN_ROOT 2>/dev/null || true)
VERSION=$(cat "$ROOTDIR/emscripten-version.txt" 2>/dev/null || echo unknown)
WANT="seeded from $SOURCE for emscripten $VERSION"
STAMP="$DIR/ktq-seed.txt"

if [ -f "$STAMP" ] && [ "$(cat "$STAMP")" = "$WANT" ]; then
    exit 0
fi

# A folder we did not seed is only ever used, never replaced: emscripten's own
# cache (it empties and refills one when its compiler changes) works as it is.
if [ ! -f "$STAMP" ] && [ -d "$DIR" ] && [ -n "$(ls -A "$DIR")" ]; then
    if [ -f "$DIR/sanity.txt" ] || [ -d "$DIR/sysroot" ]; then
        exit 0
    fi
    echo "em-cache: $DIR is neither empty nor an emscripten cache; not touching it" >&2
    echo "em-cache: remove it or choose another folder with KTQ_EM_CACHE=..." >&2
    exit 1
fi

mkdir -p "$(dirname "$DIR")"
TMP="$DIR.tmp.$$"
rm -rf "$TMP"
mkdir -p "$TMP"
if [ -n "$SOURCE" ] && [ -f "$SOURCE/sysroot_install.stamp" ] && [ "$SOURCE" != "$DIR" ]; then
    echo "em-cache: linking $DIR to the prebuilt libraries in $SOURCE"
    cp -rs "$SOURCE/." "$TMP/"
    rm -f "$TMP/cache.lock" "$TMP/sanity.txt"
else
    echo "em-cache: no prebuilt emscripten libraries found; the first web build makes them (a few minutes)"
fi
echo "$WANT" > "$TMP/ktq-seed.txt"
rm -rf "$DIR"
mv "$TMP" "$DIR"
