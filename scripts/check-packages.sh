#!/usr/bin/env bash
# Builds the Debian packages (scripts/package.sh) twice, in two build
# folders, and checks that both runs give the same bytes. Then checks them
# without installing them: unpacked into a folder of their own, they pass
# lintian and the desktop-entry and AppStream validators, and hold the
# library's reference pages; the example autoreply-bot, built against the
# unpacked libzemtocsock-dev alone with Qt out of CMake's reach, links no
# Qt, signs on to the TOC2 test server on loopback and answers its instant
# message; a small program without Qt builds from the pkg-config file; the
# packaged echowell shows its window on a virtual X server.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/package.sh
first="$(mktemp -d)"
cp dist/*.deb "$first/"
PACKAGE_BUILD_DIR=build-pkg-again bash scripts/package.sh >/dev/null
for deb in dist/*.deb; do
    cmp "$deb" "$first/$(basename "$deb")" || { rm -rf "$first"; echo "FAILED: $deb differs between two builds"; exit 1; }
done
rm -rf "$first"
echo "== two package builds gave the same bytes: $(cd dist && sha256sum ./*.deb | sed 's|  ./| |' | tr '\n' ' ')"
# The test server comes from the ordinary build of the tests, in ${BUILD_DIR:-build}.
bash scripts/build.sh toc-test-server >/dev/null
server_program="${BUILD_DIR:-build}/tests/server/toc-test-server"

check="$(mktemp -d)"
source scripts/test-server.sh
stop() {
    stop_test_server
    rm -rf "$check"
}
trap stop EXIT
fail() { echo "FAILED: $*"; exit 1; }

root="$check/root"
mkdir -p "$root"
for deb in dist/echowell_*.deb dist/libzemtocsock-dev_*.deb dist/libzemtocsock-qt-dev_*.deb; do
    [ -f "$deb" ] || fail "no package $deb"
    dpkg-deb -x "$deb" "$root"
done

echo "== lintian"
lintian --fail-on error --info --pedantic dist/*.deb

echo "== desktop entry and AppStream metadata"
desktop-file-validate "$root"/usr/share/applications/echowell.desktop
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml

echo "== installed files"
for size in 16 32 48 64 128 256; do
    icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/echowell.png"
    file "$icon" | grep -q "PNG image data, $size x $size" || fail "no ${size}px icon"
done
[ -f "$root/usr/share/icons/hicolor/scalable/apps/echowell.svg" ] || fail "no scalable icon"
[ -f "$root/usr/share/man/man1/echowell.1.gz" ] || fail "no man page"
# The library's reference pages, with the control's own page, registered with doc-base.
for page in index.html classtoc_1_1ZemTOCSock.html classtoc_1_1ZemTOCSockEvents.html; do
    [ -f "$root/usr/share/doc/libzemtocsock-dev/html/$page" ] || fail "no reference page $page"
done
grep -q '^Index: /usr/share/doc/libzemtocsock-dev/html/index.html$' "$root/usr/share/doc-base/libzemtocsock-dev" ||
    fail "the reference pages are not registered with doc-base"
file "$root/usr/bin/echowell" | grep -q ', stripped' || fail "the program is not stripped"
# Every file the man page points to is in a package.
for named in $(grep -o '/usr/[^ ]*' packaging/echowell.1 | sort -u); do
    [ -e "$root$named" ] || fail "the man page names $named, which no package installs"
done
# Every header of the library outside its include/ folders is internal.
mapfile -t internals < <(find toc -name '*.h' -not -path '*/include/*' -printf '%f\n' | sort)
for internal in "${internals[@]}"; do
    if find "$root/usr/include" -name "$internal" | grep -q .; then fail "internal header $internal installed"; fi
done

echo "== a program without Qt, from the pkg-config file"
cat >"$check/plain.cpp" <<'CPP'
#include <memory>
#include <zemtocsock/PollLoop.h>
#include <zemtocsock/PosixTcpSocket.h>
#include <zemtocsock/RemoveHtml.h>
#include <zemtocsock/ZemTOCSock.h>
int main()
{
    platform::PollLoop loop;
    toc::ZemTOCSock control(std::make_unique<platform::PosixTcpSocket>(loop));
    return toc::RemoveHtml("<b>plain</b>") == "plain" ? 0 : 1;
}
CPP
flags="$(PKG_CONFIG_PATH="$root/usr/lib/x86_64-linux-gnu/pkgconfig" PKG_CONFIG_SYSROOT_DIR="$root" \
         pkg-config --cflags --libs zemtocsock)"
# shellcheck disable=SC2086
g++ -std=c++20 -Wall -Wextra -Werror -o "$check/plain" "$check/plain.cpp" $flags
"$check/plain"

echo "== examples/autoreply-bot against libzemtocsock-dev alone, without Qt"
devonly="$check/devonly"
mkdir -p "$devonly"
dpkg-deb -x dist/libzemtocsock-dev_*.deb "$devonly"
cmake -S examples/autoreply-bot -B "$check/bot" -G Ninja -DCMAKE_PREFIX_PATH="$devonly/usr" \
    -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON -DCMAKE_CXX_FLAGS="-Wall -Wextra -Werror" >/dev/null
cmake --build "$check/bot"
if readelf -d "$check/bot/autoreply-bot" | grep -i 'NEEDED.*qt'; then fail "the example bot links Qt"; fi
start_test_server "$server_program" "$check/server.log" --seconds 120 --im-after-ms 200
expect_answer "$check/server.log" 'toc_send_im "testbob" "Packaged answer" auto' "$check/bot.log" \
    "$check/bot/autoreply-bot" 127.0.0.1 "$port" "Test Alice" password "Packaged answer"

echo "== the packaged echowell on a virtual X server"
bash tests/app/smoke.sh "$root/usr/bin/echowell"
echo "packages checked"
