#!/usr/bin/env bash
# The program as it is installed and handed out:
#   1. `cmake --install` into a scratch prefix puts every file where it belongs;
#      the desktop entry and the AppStream metainfo pass their validators, the
#      manual pages render without a warning and tell every option and key,
#      the icons are PNG files of their sizes and an SVG;
#   2. the installed recorder, run from an empty folder, finds its pictures (no
#      message box, nothing on standard error) and draws the build's picture,
#      also once the whole prefix is moved elsewhere;
#   3. `cpack -G DEB` makes the package: its dependencies found from the
#      binaries, the binaries stripped, no maintainer scripts; unpacked into
#      a scratch root, its recorder runs from another folder and draws the same
#      picture; lintian reports no error.
#   install_check.sh BUILD_FOLDER SOURCE_FOLDER APP_ID VERSION
set -eu
build=$(cd "${1:?usage: install_check.sh BUILD SOURCE APP_ID VERSION}" && pwd)
source=$(cd "${2:?}" && pwd)
id=${3:?}
version=${4:?}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}
for tool in desktop-file-validate appstreamcli man groff cpack dpkg-deb dpkg-shlibdeps lintian python3; do
    command -v "$tool" >/dev/null ||
        fail "$tool is not installed (Debian: desktop-file-utils, appstream, man-db, groff-base, dpkg-dev, lintian)"
done

# ---- 1. The files of an installation ----
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" || fail "cmake --install: $(cat "$work/install.log")"
expected=(
    bin/gas bin/gas-record
    share/gas/Pictures/background.bmp share/gas/Pictures/r.bmp
    "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml"
    "share/icons/hicolor/scalable/apps/$id.svg"
    share/man/man1/gas.1.gz share/man/man1/gas-record.1.gz
    share/doc/gas/README.md share/doc/gas/LICENSE share/doc/gas/copyright share/doc/gas/changelog.gz
)
sizes=(16 32 48 64 128 256)
for size in "${sizes[@]}"; do expected+=("share/icons/hicolor/${size}x${size}/apps/$id.png"); done
for file in "${expected[@]}"; do [ -f "$prefix/$file" ] || fail "the installation has no $file"; done
[ -x "$prefix/bin/gas" ] && [ -x "$prefix/bin/gas-record" ] || fail "the programs are not executable"
unexpected=$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort | comm -23 - <(printf '%s\n' "${expected[@]}" | sort))
[ -z "$unexpected" ] || fail "the installation holds files nobody asked for: $unexpected"
cmp -s "$prefix/share/gas/Pictures/background.bmp" "$build/Pictures/background.bmp" || fail "the installed background differs"
echo "ok   cmake --install: ${#expected[@]} files where they belong"

desktop-file-validate "$prefix/share/applications/$id.desktop" >"$work/desktop.log" 2>&1 ||
    fail "desktop-file-validate: $(cat "$work/desktop.log")"
[ ! -s "$work/desktop.log" ] || fail "desktop-file-validate has something to say: $(cat "$work/desktop.log")"
grep -qx "Icon=$id" "$prefix/share/applications/$id.desktop" || fail "the desktop entry does not name the icon $id"
grep -qx "Exec=gas" "$prefix/share/applications/$id.desktop" || fail "the desktop entry does not start gas"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" >"$work/appstream.log" 2>&1 ||
    fail "appstreamcli validate: $(cat "$work/appstream.log")"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$prefix/share/metainfo/$id.metainfo.xml" ||
    fail "the metainfo does not launch $id.desktop"
grep -q "<release version=\"$version\"" "$prefix/share/metainfo/$id.metainfo.xml" ||
    fail "the metainfo does not name the release $version"
grep -q "<image>.*/docs/screenshot.png</image>" "$prefix/share/metainfo/$id.metainfo.xml" ||
    fail "the metainfo has no screenshot"
[ -f "$source/docs/screenshot.png" ] || fail "the screenshot the metainfo names is not in docs/"
echo "ok   the desktop entry and the AppStream metainfo pass desktop-file-validate and appstreamcli validate"

# Each icon is a PNG of its size (the width and height of its IHDR chunk), the SVG an SVG of 256 units.
python3 - "$prefix/share/icons/hicolor" "$id" "${sizes[@]}" <<'PYTHON' || fail "the icons are not what they should be"
import struct, sys
folder, name, sizes = sys.argv[1], sys.argv[2], sys.argv[3:]
for size in sizes:
    with open("%s/%sx%s/apps/%s.png" % (folder, size, size, name), "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n", size
    assert struct.unpack(">II", head[16:24]) == (int(size), int(size)), (size, struct.unpack(">II", head[16:24]))
svg = open("%s/scalable/apps/%s.svg" % (folder, name)).read()
assert "<svg" in svg and 'width="256' in svg, svg[:200]
PYTHON
echo "ok   the icon at ${sizes[*]} pixels and as SVG"

# The manual pages: no warning from man or groff, and every option of --help
# and every key of the controls' table in them.
controls=$(sed -n 's/^ *{\(VK_[A-Z0-9_]*\|'"'"'[A-Z]'"'"'\), "\([A-Za-z0-9]*\)".*/\2/p' "$source/app/controls.cpp")
[ "$(echo "$controls" | wc -w)" -ge 25 ] || fail "the controls' table did not read: $controls"
for page in gas gas-record; do
    file=$prefix/share/man/man1/$page.1.gz
    LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$file" >"$work/$page.txt" 2>"$work/man.log" ||
        fail "man $page: $(cat "$work/man.log")"
    [ ! -s "$work/man.log" ] || fail "man --warnings $page: $(cat "$work/man.log")"
    zcat "$file" | groff -man -ww -z 2>"$work/groff.log" || fail "groff $page: $(cat "$work/groff.log")"
    [ ! -s "$work/groff.log" ] || fail "groff -ww $page: $(cat "$work/groff.log")"
    grep -q "gas $version" "$work/$page.txt" || fail "man $page does not name version $version"
    for option in $("$prefix/bin/$page" --help | head -1 | grep -o -- '--[a-z]*'); do
        grep -q -- "$option" "$work/$page.txt" || fail "man $page does not tell $option"
    done
    for name in $controls; do
        grep -qiw -- "$name" "$work/$page.txt" || fail "man $page does not tell the key $name"
    done
done
echo "ok   man gas and man gas-record render without warnings and tell every option and all $(echo "$controls" | wc -w) keys"

# ---- 2. The installed recorder finds its pictures ----
script="0-3:Right 20-40:L+H 50:F2"
(cd "$build" && ./gas-record --frames 60 --input "$script" --png "$work/build.png") || fail "the build's recorder failed"
# Runs an installed recorder from an empty folder; the picture must be the build's.
from_empty() {
    local recorder=$1 what=$2
    rm -rf "$work/empty" && mkdir "$work/empty"
    (cd "$work/empty" && "$recorder" --frames 60 --input "$script" --png shot.png) 2>"$work/stderr" ||
        fail "$what, run from an empty folder: $(cat "$work/stderr")"
    [ ! -s "$work/stderr" ] || fail "$what did not find its pictures: $(cat "$work/stderr")"
    cmp -s "$work/empty/shot.png" "$work/build.png" || fail "$what draws another picture than the build's"
    [ "$(ls -A "$work/empty")" = shot.png ] || fail "$what left files: $(ls -A "$work/empty")"
}
from_empty "$prefix/bin/gas-record" "the installed recorder"
# The working folder's pictures come first: a changed background is drawn, a
# spoiled one is reported by its working-folder name, not passed over.
mkdir -p "$work/own/Pictures"
cp "$build/Pictures/r.bmp" "$work/own/Pictures/"
python3 -c 'import sys; b = bytearray(open(sys.argv[1], "rb").read()); b[-3000:] = bytes(3000); open(sys.argv[2], "wb").write(b)' \
    "$build/Pictures/background.bmp" "$work/own/Pictures/background.bmp"
(cd "$work/own" && "$prefix/bin/gas-record" --frames 60 --input "$script" --png shot.png) 2>"$work/stderr" ||
    fail "the installed recorder in a folder with pictures: $(cat "$work/stderr")"
[ ! -s "$work/stderr" ] || fail "the installed recorder complains of the working folder's pictures: $(cat "$work/stderr")"
cmp -s "$work/own/shot.png" "$work/build.png" && fail "the installed recorder passed over the working folder's background"
head -c 1000 "$build/Pictures/background.bmp" >"$work/own/Pictures/background.bmp"
(cd "$work/own" && "$prefix/bin/gas-record" --frames 5 2>"$work/stderr") || fail "a run with a spoiled background failed"
grep -qF 'Pictures\background.bmp: файл обрезан' "$work/stderr" ||
    fail "a spoiled background in the working folder is not reported by its name: $(cat "$work/stderr")"
mv "$prefix" "$work/moved"
from_empty "$work/moved/bin/gas-record" "the installed recorder, moved elsewhere"
"$work/moved/bin/gas" --version | grep -qx "gas $version" || fail "the installed gas --version"
echo "ok   the installed recorder finds its pictures from an empty folder, also in a moved prefix;" \
    "the working folder's come first"

# ---- 3. The Debian package ----
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package") >"$work/cpack.log" 2>&1 ||
    fail "cpack -G DEB: $(cat "$work/cpack.log")"
deb=$work/package/gas_${version}_amd64.deb
[ -f "$deb" ] || fail "cpack made no $(basename "$deb"): $(ls "$work/package")"
dpkg-deb -f "$deb" Depends >"$work/depends"
for library in libsdl2-2.0-0 libpangocairo-1.0-0 libcairo2 libc6 libstdc++6; do
    grep -q "$library" "$work/depends" || fail "the package does not depend on $library: $(cat "$work/depends")"
done
[ "$(dpkg-deb -f "$deb" Package)" = gas ] && [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] ||
    fail "the package is not gas $version"
dpkg-deb -e "$deb" "$work/control"
scripts=$(cd "$work/control" && ls | grep -v -x -e control -e md5sums || true)
[ -z "$scripts" ] || fail "the package has maintainer scripts: $scripts"
root=$work/root
dpkg-deb -x "$deb" "$root"
for file in "${expected[@]}"; do
    case $file in share/doc/gas/*) ;; *) [ -f "$root/usr/$file" ] || fail "the package has no /usr/$file" ;; esac
done
for program in gas gas-record; do
    ! readelf -S "$root/usr/bin/$program" | grep -q -e '\.symtab' -e '\.debug_' || fail "$program is not stripped"
done
from_empty "$root/usr/bin/gas-record" "the package's recorder"
lintian --fail-on error --no-tag-display-limit "$deb" >"$work/lintian.log" 2>&1 ||
    fail "lintian: $(grep -v '^running with root' "$work/lintian.log")"
echo "ok   cpack -G DEB: $(basename "$deb"), $(($(stat -c %s "$deb") / 1024)) KiB, depends on $(tr "," "\n" <"$work/depends" | wc -l) packages;" \
    "unpacked, its recorder finds its pictures; lintian: $(grep -c '^E:' "$work/lintian.log" || true) errors," \
    "$(grep -c '^W:' "$work/lintian.log" || true) warnings"
echo "PASS: installed and packaged as a desktop program"
