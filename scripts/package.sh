#!/usr/bin/env bash
# Sets up the machine and builds the Debian packages echowell,
# libzemtocsock-dev and libzemtocsock-qt-dev into dist/: a Release build in
# ${PACKAGE_BUILD_DIR:-build-pkg} with Debian's hardening flags, without
# tests, packed by CPack. They are made for the Debian release they are built
# on, whose number ends their version (3.0-1~deb13), and their dependencies
# are the ones dpkg-shlibdeps finds there.
#
# The same commit gives the same bytes: every time stamp in a package is the
# commit's time (SOURCE_DATE_EPOCH), files are owned by root, their modes are
# set by the build, and the archives list them in a fixed order.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build_dir="${PACKAGE_BUILD_DIR:-build-pkg}"

# Debian's compiler and linker flags, hardening included; the debugging
# information they ask for would only be stripped again.
export DEB_BUILD_MAINT_OPTIONS="hardening=+all"
export DEB_CXXFLAGS_MAINT_STRIP="-g"
CXXFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
export CXXFLAGS LDFLAGS

# shellcheck disable=SC1091
release="1$(. /etc/os-release && [ "${ID:-}" = debian ] && [ -n "${VERSION_ID:-}" ] && echo "~deb$VERSION_ID" || true)"
SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || true)}"
[ -n "$SOURCE_DATE_EPOCH" ] || { echo "not in a git checkout: set SOURCE_DATE_EPOCH" >&2; exit 1; }
export SOURCE_DATE_EPOCH
umask 022

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DECHOWELL_BUILD_TESTS=OFF -DECHOWELL_BUILD_APP=ON -DECHOWELL_WERROR=ON \
    -DECHOWELL_PACKAGE_RELEASE="$release" >/dev/null
cmake --build "$build_dir" -j "$(nproc)"
rm -rf "$build_dir/dist"
(cd "$build_dir" && cpack -G DEB)

mkdir -p dist
rm -f dist/*.deb
cp "$build_dir"/dist/*.deb dist/
for deb in dist/*.deb; do
    printf '%s  %s bytes, installed %s KiB\n' "$deb" "$(stat -c %s "$deb")" \
        "$(dpkg-deb -f "$deb" Installed-Size)"
done
