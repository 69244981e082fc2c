#!/usr/bin/env bash
# The Debian package installed for real, as a user installs it, and removed:
#   apt-get install ./gas_VERSION_amd64.deb   (nothing else installed: the
#   build's machine has every library it depends on), then the programs are on the
#   path, the recorder finds the installed pictures from an empty folder, the
#   desktop menu's entry and the icon are where menus look, man finds both
#   pages; apt-get purge gas leaves none of its files.
# Root only, and only where no package gas is installed already (that one is
# left alone): elsewhere it is skipped (status 77).
#   package_install.sh BUILD_FOLDER APP_ID VERSION
set -eu
build=$(cd "${1:?usage: package_install.sh BUILD APP_ID VERSION}" && pwd)
id=${2:?}
version=${3:?}
fail() {
    echo "FAIL: $*"
    exit 1
}
if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: installing a package needs root"
    exit 77
fi
if dpkg-query -W -f='${Status}' gas 2>/dev/null | grep -q "install ok installed"; then
    echo "SKIP: a package gas is installed already; it is left as it is"
    exit 77
fi
work=$(mktemp -d)
installed=no
cleanup() {
    [ "$installed" = no ] || DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq gas >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package") >"$work/cpack.log" 2>&1 ||
    fail "cpack -G DEB: $(cat "$work/cpack.log")"
deb=$work/package/gas_${version}_amd64.deb
# Nothing but gas is installed: the machine that built it has every library it needs.
others=$(apt-get install -s "$deb" 2>/dev/null | sed -n 's/^Inst \([^ ]*\).*/\1/p' | grep -v -x gas || true)
if [ -n "$others" ]; then
    echo "SKIP: installing the package would also install: $others"
    exit 77
fi
installed=yes
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" \
    >"$work/apt.log" 2>&1 || fail "apt-get install ./$(basename "$deb"): $(cat "$work/apt.log")"
dpkg -L gas >"$work/files"
[ "$(command -v gas)" = /usr/bin/gas ] && [ "$(command -v gas-record)" = /usr/bin/gas-record ] ||
    fail "the programs are not on the path: $(command -v gas gas-record || true)"
gas --version | grep -qx "gas $version" || fail "gas --version: $(gas --version)"
mkdir "$work/empty"
(cd "$work/empty" && gas-record --frames 30 --input "0-3:Right" --png shot.png) 2>"$work/stderr" ||
    fail "the installed recorder: $(cat "$work/stderr")"
[ ! -s "$work/stderr" ] || fail "the installed recorder did not find its pictures: $(cat "$work/stderr")"
desktop-file-validate "/usr/share/applications/$id.desktop" || fail "the menu's entry does not validate"
[ -f "/usr/share/icons/hicolor/48x48/apps/$id.png" ] && [ -f "/usr/share/icons/hicolor/scalable/apps/$id.svg" ] ||
    fail "the icon is not in the hicolor theme"
[ "$(man -w gas)" = /usr/share/man/man1/gas.1.gz ] && [ "$(man -w gas-record)" = /usr/share/man/man1/gas-record.1.gz ] ||
    fail "man does not find the pages"
echo "ok   apt-get install: $(grep -c . "$work/files") paths; gas and gas-record on the path, the recorder finds" \
    "/usr/share/gas/Pictures, the menu's entry, the icon and the manual pages in place"

DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq gas >"$work/apt.log" 2>&1 || fail "apt-get purge gas: $(cat "$work/apt.log")"
installed=no
! dpkg-query -W -f='${Status}' gas 2>/dev/null | grep -q "installed" || fail "gas is still installed"
left=()
while IFS= read -r path; do
    # Folders that other packages share stay.
    [ -d "$path" ] && [ -n "$(ls -A "$path" 2>/dev/null)" ] && continue
    [ -e "$path" ] && left+=("$path")
done <"$work/files"
[ ${#left[@]} -eq 0 ] || fail "apt-get purge left: ${left[*]}"
echo "ok   apt-get purge gas leaves none of its files"
echo "PASS: the package installs, runs and goes away cleanly"
