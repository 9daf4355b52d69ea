#!/usr/bin/env bash
# Builds the Debian packages (scripts/package.sh) and checks them without
# installing them: unpacked into a folder of their own, they pass lintian and
# the desktop-entry and AppStream validators; the example autoreply-bot,
# built against the unpacked libzemtocsock-dev, signs on to the TOC2 test
# server on loopback and answers its instant message; a small program without
# Qt builds from the pkg-config file; the packaged echowell shows its window
# on a virtual X server.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/package.sh
# The test server comes from the ordinary build of the tests, in ${BUILD_DIR:-build}.
bash scripts/build.sh toc-test-server >/dev/null
server_program="${BUILD_DIR:-build}/tests/server/toc-test-server"

check="$(mktemp -d)"
source scripts/test-server.sh
bot_pid=""
stop() {
    if [ -n "$bot_pid" ]; then kill "$bot_pid" 2>/dev/null || true; wait "$bot_pid" 2>/dev/null || true; fi
    stop_test_server
    rm -rf "$check"
}
trap stop EXIT
fail() { echo "FAILED: $*"; exit 1; }

root="$check/root"
mkdir -p "$root"
for deb in dist/echowell_*.deb dist/libzemtocsock-dev_*.deb; do
    [ -f "$deb" ] || fail "no package $deb"
    dpkg-deb -x "$deb" "$root"
done

echo "== lintian"
lintian --fail-on error --info --pedantic dist/echowell_*.deb dist/libzemtocsock-dev_*.deb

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
file "$root/usr/bin/echowell" | grep -q ', stripped' || fail "the program is not stripped"
for internal in Encoding.h Fields.h Flap.h ServerMessages.h Kernels.h EscapeSet.h; do
    if find "$root/usr/include" -name "$internal" | grep -q .; then fail "internal header $internal installed"; fi
done

echo "== a program without Qt, from the pkg-config file"
cat >"$check/plain.cpp" <<'CPP'
#include <cstdio>
#include "toc/RemoveHtml.h"
int main() { return toc::RemoveHtml("<b>plain</b>") == "plain" ? 0 : 1; }
CPP
flags="$(PKG_CONFIG_PATH="$root/usr/lib/x86_64-linux-gnu/pkgconfig" PKG_CONFIG_SYSROOT_DIR="$root" \
         pkg-config --cflags --libs zemtocsock)"
# shellcheck disable=SC2086
g++ -std=c++20 -Wall -Wextra -Werror -o "$check/plain" "$check/plain.cpp" $flags
"$check/plain"

echo "== examples/autoreply-bot against the unpacked libzemtocsock-dev"
cmake -S examples/autoreply-bot -B "$check/bot" -G Ninja -DCMAKE_PREFIX_PATH="$root/usr" \
    -DCMAKE_CXX_FLAGS="-Wall -Wextra -Werror" >/dev/null
cmake --build "$check/bot"
start_test_server "$server_program" "$check/server.log" --seconds 120 --im-after-ms 200
"$check/bot/autoreply-bot" 127.0.0.1 "$port" "Test Alice" password "Packaged answer" >"$check/bot.log" 2>&1 &
bot_pid=$!
answered=""
for _ in $(seq 300); do
    if grep -q '<- .*toc_send_im "testbob" "Packaged answer" auto' "$check/server.log"; then answered=yes; break; fi
    kill -0 "$bot_pid" 2>/dev/null || break
    sleep 0.1
done
if [ -z "$answered" ]; then
    echo "-- server"; cat "$check/server.log"; echo "-- bot"; cat "$check/bot.log"
    fail "the example did not answer the test server's instant message"
fi
cat "$check/bot.log"

echo "== the packaged echowell on a virtual X server"
bash tests/app/smoke.sh "$root/usr/bin/echowell"
echo "packages checked"
