#!/usr/bin/env bash
# Builds the page: installs what it needs where it is missing (Debian's
# emscripten, chromium and node for its checks, and the desktop build's
# packages, whose picture maker draws the pictures), builds build-web/ and
# tells how to open the page.
#   scripts/web.sh           build and print how to open it
#   scripts/web.sh --quiet   build only (the test command)
set -eu
cd "$(dirname "${BASH_SOURCE[0]}")/.."

packages=(g++ cmake ninja-build pkg-config python3 gettext
          libsdl2-dev libpango1.0-dev libcairo2-dev libfontconfig-dev fonts-liberation2 fonts-dejavu-core
          emscripten nodejs chromium)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# npm: a package of its own in Debian, part of nodejs in some other builds of it.
if ! command -v npm >/dev/null 2>&1; then missing+=(npm); fi
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

# The page's checks drive Debian's chromium through puppeteer-core (no browser is downloaded).
if [ ! -d tests/web/node_modules/puppeteer-core ]; then
    (cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
fi

# The desktop build's picture maker draws the pictures the page carries.
[ -f build/build.ninja ] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DGAS_WERROR="${GAS_WERROR:-OFF}" >/dev/null
cmake --build build --target pictures gas-record

# Debian's emcc needs its node modules on NODE_PATH.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
emcmake cmake -S web -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release -DGAS_WERROR="${GAS_WERROR:-OFF}" >/dev/null
cmake --build build-web

if [ "${1:-}" != "--quiet" ]; then
    cat <<TEXT

The page is built:
  one file, opens from disk:  $(pwd)/build-web/gas-single.html
  served over http:           (cd build-web && python3 -m http.server 8000 --bind 127.0.0.1)
                              then open http://127.0.0.1:8000/gas.html
  the recorder under node:    (cd build-web && ./gas-record --frames 120 --state state.json)
TEXT
fi
