#!/bin/sh
# Installs the Debian packages Kotopen needs to build, run and test, if any is missing.
# Run as root, or as a user who may use sudo.
set -eu

PACKAGES="
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-multimedia-dev qt6-qpa-plugins
  libanthy-dev anthy
  fonts-ipafont-gothic fonts-noto-cjk
  libgtest-dev libgmock-dev libbenchmark-dev
  python3 xvfb xauth xdotool x11-apps imagemagick dbus-x11
  ibus ibus-anthy python3-gi gir1.2-ibus-1.0 ibus-mozc libglib2.0-bin dconf-gsettings-backend
  clang libclang-rt-14-dev
  libsqlite3-dev sqlite3 qt6-charts-dev libqt6opengl6-dev
"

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
