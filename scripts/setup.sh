#!/usr/bin/env bash
# Installs, from Debian's archive only, what Echowell needs on Debian 12 or 13.
#   bash scripts/setup.sh run    what building and running the program and the
#                                TOC2 test server needs (the run command, the demo)
#   bash scripts/setup.sh        that, and what the tests, CI, packaging, the
#                                fuzzers and the benchmarks add
# Every name is one that both releases have. Safe to run again: packages
# already present are skipped.
set -euo pipefail

run_packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  # The test server is built with the tests' own support code.
  libgtest-dev libgmock-dev
  # the window's faces: DejaVu Sans, and its condensed cut for the status line
  fonts-dejavu-core fonts-dejavu-extra
)

test_packages=(
  libbenchmark-dev
  # clang, with the sanitizer and libFuzzer runtime of the release's own clang
  clang libclang-rt-dev
  xvfb xauth xdotool imagemagick
  # a desktop whose own sans-serif face is a CJK one, for the Japanese layout
  fonts-noto-cjk
  # real notification areas: an XEmbed tray with a window manager, and a
  # private D-Bus session bus for a StatusNotifierItem host
  trayer openbox dbus-daemon dbus-bin
  python3 gnuplot-nox git
  # the library's reference pages, and the tree's one code format
  doxygen clang-format
  dpkg-dev file lintian desktop-file-utils appstream librsvg2-bin
  debootstrap
)

packages=("${run_packages[@]}")
case "${1:-test}" in
  run) ;;
  test) packages+=("${test_packages[@]}") ;;
  *) echo "usage: $0 [run|test]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -q
  $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
