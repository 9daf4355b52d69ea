#!/usr/bin/env bash
# Proves Echowell on a minimal Debian root of the given release, as a new
# user meets it there:
#   bash scripts/check-debian.sh [13|12]          (as root; default 13)
# It makes the root with debootstrap (minbase and git, nothing else) from the
# Debian mirror this machine's apt sources name. In one copy of it, with a
# bare environment (env -i: no LANG, no TERM), it runs the README's demo and
# run command on a virtual X server of this machine until their window
# appears. In another it runs the README's test command and builds the
# packages with scripts/package.sh. In a third, untouched copy of the
# minimal root it installs libzemtocsock-dev alone with apt, so that no Qt
# is there, builds examples/autoreply-bot against it as the README says,
# checks that it links no Qt and lets it answer the TOC2 test server's
# instant message; then it installs the program and the Qt socket's package
# and starts the installed echowell under Xvfb until its window appears.
#
# The roots live under build-debian<release>/; the minimal root is kept there
# as a tarball, so a second run skips debootstrap. It checks the commit at
# HEAD: uncommitted changes are not seen. Every mount is undone on every way
# out. DEBIAN_MIRROR overrides the mirror read from the apt sources.
set -euo pipefail
cd "$(dirname "$0")/.."
release="${1:-13}"
case "$release" in
  12) codename=bookworm ;;
  13) codename=trixie ;;
  *) echo "usage: $0 [12|13]" >&2; exit 2 ;;
esac
[ "$(id -u)" -eq 0 ] || { echo "$0 needs root: debootstrap, chroot and mounts" >&2; exit 1; }
bash scripts/setup.sh >/dev/null

base="$PWD/build-debian$release"
run_root="$base/run-root"
build_root="$base/build-root"
install_root="$base/install-root"
minimal="$base/minbase-$codename.tar"
dist="$base/dist"
mkdir -p "$base"

# The mirror of this machine's own Debian suite, and its security archive,
# read from the apt sources in either of their formats.
apt_uri() {
  local suite="$1" f
  {
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] && awk -v suite="$suite" '
        function flush() {
          if (types ~ / deb( |$)/ && enabled != "no" && (suites " ") ~ (" " suite " ") && uri != "") print uri
          types = ""; suites = ""; uri = ""; enabled = ""
        }
        /^[ \t]*#/ { next }
        /^[ \t]*$/ { flush(); next }
        tolower($1) == "types:" { $1 = ""; types = $0 }
        tolower($1) == "uris:" { uri = $2 }
        tolower($1) == "suites:" { $1 = ""; suites = $0 }
        tolower($1) == "enabled:" { enabled = tolower($2) }
        END { flush() }' "$f"
    done
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
      # deb [options] uri suite components
      [ -f "$f" ] && awk -v suite="$suite" '
        $1 == "deb" {
          i = 2
          if ($i ~ /^\[/) { while ($i !~ /\]$/) i++; i++ }
          if ($(i + 1) == suite) print $i
        }' "$f"
    done
  } | head -n1 || true
}
# shellcheck disable=SC1091
host_codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-}")"
mirror="${DEBIAN_MIRROR:-$(apt_uri "$host_codename")}"
security="$(apt_uri "$host_codename-security")"
[ -n "$mirror" ] || { echo "no Debian mirror in this machine's apt sources; set DEBIAN_MIRROR" >&2; exit 1; }
security="${security:-${mirror%/debian}/debian-security}"

# The virtual X server on which the run root shows its window.
source scripts/xvfb.sh
source scripts/test-server.sh

# Ends every process that runs inside the root.
end_processes_in() {
  local proc
  for proc in /proc/[0-9]*; do
    [ "$(readlink "$proc/root" 2>/dev/null)" = "$1" ] && kill -9 "${proc#/proc/}" 2>/dev/null || true
  done
}

mounts=()
undo_roots() {
  stop_test_server
  # Whatever the roots still run would keep their mounts busy.
  end_processes_in "$run_root"
  end_processes_in "$build_root"
  end_processes_in "$install_root"
  local i
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
    umount "${mounts[i]}" 2>/dev/null || umount -l "${mounts[i]}" || true
  done
  mounts=()
  cleanup
}
trap undo_roots EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

mounted_under() { awk -v r="$1/" 'index($2 "/", r) == 1 { found = 1 } END { exit !found }' /proc/mounts; }

# A fresh copy of the minimal root, with its package sources and the host's
# name resolution, and the kernel's file systems mounted.
new_root() {
  local root="$1"
  if mounted_under "$root"; then echo "something is still mounted under $root" >&2; exit 1; fi
  rm -rf --one-file-system "$root"
  mkdir -p "$root"
  tar -C "$root" -xf "$minimal"
  cat >"$root/etc/apt/sources.list" <<SOURCES
deb $mirror $codename main
deb $mirror $codename-updates main
deb $security $codename-security main
SOURCES
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  mount -t proc proc "$root/proc" && mounts+=("$root/proc")
  mount -t sysfs sysfs "$root/sys" && mounts+=("$root/sys")
  mount --bind /dev "$root/dev" && mounts+=("$root/dev")
  mount --bind /dev/pts "$root/dev/pts" && mounts+=("$root/dev/pts")
}

# Runs a command in a root as a minimal system has it: no LANG, no TERM.
in_root() {
  local root="$1"
  shift
  chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"
}

step_start=0
step() {
  local now
  now="$(date +%s)"
  [ "$step_start" -eq 0 ] || echo "   ($((now - step_start)) s)"
  step_start="$now"
  [ $# -eq 0 ] || echo "== Debian $release: $*"
}

if [ ! -s "$minimal" ]; then
  step "a minimal root from $mirror"
  rm -rf --one-file-system "$base/debootstrap"
  debootstrap --variant=minbase --include=git "$codename" "$base/debootstrap" "$mirror" >"$base/debootstrap.log" 2>&1 ||
    { tail -n 20 "$base/debootstrap.log"; echo "debootstrap failed"; exit 1; }
  tar -C "$base/debootstrap" -cf "$minimal.part" .
  mv "$minimal.part" "$minimal"
  rm -rf --one-file-system "$base/debootstrap"
fi

# Runs a command of the README in the run root, with the virtual X server's
# display, until the window appears; then ends it. Its output goes to LOG.
until_window() {
  local log="$1" command="$2"
  # The window of the command before must have gone.
  for _ in $(seq 50); do
    xdotool search --onlyvisible --name '^Echowell 3\.0$' >/dev/null 2>&1 || break
    sleep 0.1
  done
  in_root "$run_root" DISPLAY="$DISPLAY" bash -c "cd /root/echowell && $command" >"$log" 2>&1 &
  local pid=$! found=""
  while kill -0 "$pid" 2>/dev/null; do
    if xdotool search --onlyvisible --name '^Echowell 3\.0$' >/dev/null 2>&1; then found=yes; break; fi
    sleep 1
  done
  end_processes_in "$run_root"
  wait "$pid" 2>/dev/null || true
  if [ -z "$found" ]; then tail -n 40 "$log"; echo "FAILED: '$command' showed no window"; exit 1; fi
  echo "'$command' showed the window captioned 'Echowell 3.0'"
}

step "the README's demo and run command, in a minimal root with git alone"
new_root "$run_root"
git clone -q --no-hardlinks "$PWD" "$run_root/root/echowell"
start_xvfb 640x480x24
mkdir -p "$run_root/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$run_root/tmp/.X11-unix" && mounts+=("$run_root/tmp/.X11-unix")
until_window "$base/demo.log" "bash scripts/demo.sh"
grep -q '^    Port          [0-9]' "$base/demo.log" || { cat "$base/demo.log"; echo "FAILED: the demo named no port"; exit 1; }
until_window "$base/run.log" "bash scripts/run.sh"
for tool in clang lintian gnuplot-nox libbenchmark-dev xvfb; do
  if in_root "$run_root" dpkg-query -W -f='${Status}' "$tool" 2>/dev/null | grep -q 'install ok installed'; then
    echo "FAILED: the demo installed $tool, which only the tests need"; exit 1
  fi
done

step "the README's test command, in a minimal root with git alone"
new_root "$build_root"
git clone -q --no-hardlinks "$PWD" "$build_root/root/echowell"
in_root "$build_root" CI=true bash -c 'cd /root/echowell && bash scripts/test.sh'

step "the packages, built there with scripts/package.sh"
in_root "$build_root" bash -c 'cd /root/echowell && bash scripts/package.sh'
rm -rf "$dist"
cp -r "$build_root/root/echowell/dist" "$dist"
ls "$dist"
for deb in "$dist"/*.deb; do
  case "$(dpkg-deb -f "$deb" Version)" in
    *"~deb$release") ;;
    *) echo "FAILED: $deb is not versioned for Debian $release"; exit 1 ;;
  esac
done

step "libzemtocsock-dev installed with apt into an untouched minimal root, without Qt"
new_root "$install_root"
mkdir -p "$install_root/root/dist"
cp "$dist"/*.deb "$install_root/root/dist/"
in_root "$install_root" apt-get update -q >/dev/null
# As the README says for a program without Qt: the library, and what builds on it.
in_root "$install_root" bash -c 'cd /root && DEBIAN_FRONTEND=noninteractive apt-get install -y -q cmake g++ ./dist/libzemtocsock-dev_*.deb' >"$base/install.log"
if in_root "$install_root" dpkg-query -W -f='${Package} ${Status}\n' | grep -i '^libqt6.* install ok installed'; then
  echo "FAILED: installing libzemtocsock-dev brought Qt"; exit 1
fi

step "examples/autoreply-bot built against it, as the README says, with no Qt there"
mkdir -p "$install_root/root/examples"
cp -r examples/autoreply-bot "$install_root/root/examples/"
in_root "$install_root" bash -c 'cd /root && cmake -S examples/autoreply-bot -B build-bot >/dev/null && cmake --build build-bot'
if in_root "$install_root" readelf -d /root/build-bot/autoreply-bot | grep -i 'NEEDED.*qt'; then
  echo "FAILED: the example bot links Qt"; exit 1
fi

step "the example answers the test server's instant message"
# The test server of the first root's build, run in that root; both roots
# share the machine's loopback.
cat >"$base/test-server" <<WRAPPER
#!/bin/sh
exec chroot "$build_root" /usr/bin/env -i PATH=/usr/bin:/bin /root/echowell/build/tests/server/toc-test-server "\$@"
WRAPPER
chmod +x "$base/test-server"
start_test_server "$base/test-server" "$base/server.log" --seconds 120 --im-after-ms 200
expect_answer "$base/server.log" 'toc_send_im "testbob" "Answer from Debian '"$release"'" auto' "$base/bot.log" \
  in_root "$install_root" /root/build-bot/autoreply-bot 127.0.0.1 "$port" "Test Alice" password "Answer from Debian $release"
stop_test_server

step "the program and the Qt socket's package installed with apt"
# As the README says: the program; the library's socket on Qt.
in_root "$install_root" bash -c 'cd /root && DEBIAN_FRONTEND=noninteractive apt-get install -y -q ./dist/echowell_*.deb ./dist/libzemtocsock-qt-dev_*.deb' >>"$base/install.log"
in_root "$install_root" dpkg-query -W echowell libzemtocsock-dev libzemtocsock-qt-dev

step "the installed echowell shows its window under Xvfb"
in_root "$install_root" bash -c 'DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends xvfb xauth xdotool' >>"$base/install.log"
mkdir -p "$install_root/root/echowell/tests/app" "$install_root/root/echowell/scripts"
cp tests/app/smoke.sh "$install_root/root/echowell/tests/app/"
cp scripts/xvfb.sh "$install_root/root/echowell/scripts/"
in_root "$install_root" bash /root/echowell/tests/app/smoke.sh /usr/bin/echowell
step
echo "Debian $release checked"
