#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages Kotopen needs, if any is missing.
#   scripts/setup.sh          what building and running the program need
#   scripts/setup.sh --test   that, and what the tests and benchmarks need
#   scripts/setup.sh --nfs-bench  what bench/loopback_nfs.sh needs (an NFS server, so
#                             never part of the plain set-up)
# Run as root, or as a user who may use sudo.
set -eu

# Building and running.
PACKAGES="
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-qpa-plugins
  libanthy-dev anthy
  libsqlite3-dev libpq-dev qt6-charts-dev libqt6opengl6-dev libacl1-dev
  libcanberra-dev libcanberra0 libcanberra-pulse sound-theme-freedesktop qt6-translations-l10n
  fonts-ipafont-gothic fonts-ipafont-mincho fonts-noto-cjk
  qt6-wayland
"

# The tests and benchmarks, on top of PACKAGES.
TEST_PACKAGES="
  libgtest-dev libgmock-dev libbenchmark-dev
  python3 xvfb xauth xdotool xclip x11-apps x11-utils imagemagick dbus-x11 openbox
  pulseaudio pulseaudio-utils
  ibus ibus-anthy python3-gi gir1.2-ibus-1.0 ibus-mozc libglib2.0-bin dconf-gsettings-backend
  clang libclang-rt-14-dev
  dpkg-dev debhelper lintian desktop-file-utils appstream
  libxcb1-dev
  sqlite3
  poppler-utils
  postgresql
  weston
  groff-base
  at-spi2-core python3-pyatspi
  acl
  libreoffice-calc-nogui
"

# A loopback NFS mount for measuring the teacher's view on a network folder.
NFS_BENCH_PACKAGES="
  nfs-ganesha nfs-ganesha-vfs rpcbind libnfs-dev libfuse3-dev fuse3
"

case "${1:-}" in
  "") ;;
  --test) PACKAGES="$PACKAGES $TEST_PACKAGES" ;;
  --nfs-bench) PACKAGES="$PACKAGES $TEST_PACKAGES $NFS_BENCH_PACKAGES" ;;
  *) echo "usage: $0 [--test | --nfs-bench]" >&2; exit 2 ;;
esac

missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0

echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
# shellcheck disable=SC2086
$SUDO apt-get install -y -q --no-install-recommends $missing
