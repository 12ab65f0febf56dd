#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package dist/kotopen_<version>_<arch>.deb from a copy of the sources,
# so the folder stays clean, after installing what a package build needs if any is missing.
# KOTOPEN_DIST names another folder for the package.
# Run as root, or as a user who may use sudo.
set -eu
cd "$(dirname "$0")/.."

# The program's one version is project() in CMakeLists.txt; the build's configure checks
# that the changelog, the metainfo and the manual pages agree with it.
version=$(sed -n 's/^project(Kotopen VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "package.sh: no version in CMakeLists.txt" >&2; exit 1; }

if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
updated=""
install_missing() {
  [ -n "$updated" ] || { $SUDO apt-get update -q; updated=1; }
  "$@"
}
dpkg-query -W -f='${Status}' dpkg-dev 2>/dev/null | grep -q "install ok installed" ||
  install_missing $SUDO apt-get install -y -q --no-install-recommends dpkg-dev
# What debian/control's Build-Depends names.
dpkg-checkbuilddeps >/dev/null 2>&1 ||
  install_missing $SUDO apt-get build-dep -y -q --no-install-recommends ./

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
src="$work/kotopen-$version"
mkdir "$src"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  # What git knows of (committed or not), without build folders or other ignored files.
  git ls-files -z --cached --others --exclude-standard |
    tar --null -T - --ignore-failed-read -cf - 2>/dev/null | tar -C "$src" -xf -
else
  tar --exclude='./build*' --exclude=./dist -cf - . | tar -C "$src" -xf -
fi

arch=$(dpkg-architecture -qDEB_HOST_ARCH)
deb="kotopen_${version}_${arch}.deb"
echo "Building $deb"
if ! (cd "$src" && DEB_BUILD_OPTIONS="noddebs parallel=$(nproc) ${DEB_BUILD_OPTIONS:-}" \
      dpkg-buildpackage -b -us -uc) >"$work/build.log" 2>&1; then
  tail -n 60 "$work/build.log" >&2
  echo "package.sh: the package build failed" >&2
  exit 1
fi
dist="${KOTOPEN_DIST:-dist}"
mkdir -p "$dist"
cp "$work/$deb" "$dist/"
echo "$dist/$deb"
