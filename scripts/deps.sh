#!/bin/sh
# Brings a Debian 12 machine up to what the build, tests and web page need:
# missing Debian packages (apt-get, only when something is missing) and the
# pinned npm packages of web/ (npm ci, only when the lock file changed).
# Safe to run again and again: a machine that has everything stays offline.
set -eu

ROOT=$(cd "$(dirname "$0")/.." && pwd)

# Debian packages the project uses. npm is listed for machines with Debian's
# Node.js; a Node.js package that provides npm itself satisfies it too.
PACKAGES="build-essential cmake ninja-build g++ make pkg-config libgtest-dev googletest \
libbenchmark-dev libsqlite3-dev nlohmann-json3-dev emscripten chromium nodejs npm \
clang libclang-rt-14-dev"

# True when the package is installed, or when an installed package provides it.
have_package() {
    status=$(dpkg-query -W -f='${db:Status-Abbrev}' "$1" 2>/dev/null || true)
    case "$status" in
        ii*) return 0 ;;
    esac
    dpkg-query -W -f='${db:Status-Abbrev} ${Provides}\n' 2>/dev/null |
        awk -v want="$1" '
            $1 != "ii" { next }
            {
                for (i = 2; i <= NF; i++) {
                    name = $i
                    sub(/,$/, "", name)
                    if (name == want) found = 1
                }
            }
            END { exit found ? 0 : 1 }'
}

missing=""
for p in $PACKAGES; do
    if ! have_package "$p"; then
        missing="$missing $p"
    fi
done

if [ -n "$missing" ]; then
    echo "deps: missing Debian packages:$missing"
    if [ "$(id -u)" -eq 0 ]; then
        apt-get update
        DEBIAN_FRONTEND=noninteractive apt-get install -y $missing
    elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
        sudo -n apt-get update
        sudo -n env DEBIAN_FRONTEND=noninteractive apt-get install -y $missing
    else
        echo "deps: cannot install them without root. Run:" >&2
        echo "  sudo apt-get update && sudo apt-get install -y$missing" >&2
        exit 1
    fi
fi

# Playwright needs Node.js 20 or newer; say so plainly instead of failing later.
node_major=$(node -p 'process.versions.node.split(".")[0]' 2>/dev/null || echo 0)
if [ "$node_major" -lt 20 ]; then
    echo "deps: warning: Node.js $(node --version 2>/dev/null || echo '?') is older than 20; the browser tests need 20 or newer" >&2
fi

# npm packages of the web front end, pinned by web/package-lock.json. The stamp
# is written after a successful install, so a broken install is retried.
WEB="$ROOT/web"
STAMP="$WEB/node_modules/.ktq-installed"
if [ ! -f "$STAMP" ] || [ "$WEB/package-lock.json" -nt "$STAMP" ] || [ "$WEB/package.json" -nt "$STAMP" ]; then
    echo "deps: installing npm packages of web/ (npm ci)"
    (cd "$WEB" && npm ci --no-audit --no-fund)
    touch "$STAMP"
fi
