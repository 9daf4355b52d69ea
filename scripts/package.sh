#!/usr/bin/env bash
# Sets up the machine and builds the Debian packages echowell and
# libzemtocsock-dev into dist/: a Release build in ${PACKAGE_BUILD_DIR:-build-pkg}
# with Debian's hardening flags, without tests, packed by CPack.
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

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DECHOWELL_BUILD_TESTS=OFF -DECHOWELL_BUILD_APP=ON -DECHOWELL_WERROR=ON >/dev/null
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
