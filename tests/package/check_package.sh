#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package, built from the sources by scripts/package.sh: lintian finds nothing
# to report, its desktop entry and metainfo validate, it holds the program with its menu
# entry, icons, manual pages and the READMEs in English and Japanese (and nothing of the
# build tree or the test tools), and the program unpacked from it starts to its first
# window on a private Xvfb, with the window class that the desktop entry names.
set -u
SOURCE=$1
for tool in dpkg-buildpackage lintian desktop-file-validate appstreamcli Xvfb xdotool xprop identify; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
. "$SOURCE/tests/screen/screen_lib.inc"

# The package build's copy of the sources lies under $WORK, so a path into it is found below.
TMPDIR="$WORK" KOTOPEN_DIST="$WORK/dist" "$SOURCE/scripts/package.sh" || fail "scripts/package.sh failed"
deb=$(ls "$WORK"/dist/kotopen_*.deb)
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

lintian --fail-on error,warning "$deb" >"$WORK/lintian.out" 2>&1
status=$?
grep -v "running with root privileges" "$WORK/lintian.out" >"$WORK/lintian.tags"
cat "$WORK/lintian.tags"
[ "$status" -eq 0 ] && [ ! -s "$WORK/lintian.tags" ] || fail "lintian reports the above (status $status)"
echo "lintian: nothing to report"

echo "contents:"
dpkg-deb -c "$deb" || fail "dpkg-deb cannot list the package"
ROOT="$WORK/unpacked"
dpkg-deb -x "$deb" "$ROOT" || fail "dpkg-deb cannot unpack the package"
ID=org.kotopen.Kotopen
for f in usr/bin/kotopen usr/share/applications/$ID.desktop usr/share/metainfo/$ID.metainfo.xml \
         usr/share/icons/hicolor/scalable/apps/$ID.svg usr/share/man/man1/kotopen.1.gz usr/share/man/ja/man1/kotopen.1.gz \
         usr/bin/kotopen-kiroku usr/share/applications/org.kotopen.Kiroku.desktop usr/share/man/man1/kotopen-kiroku.1.gz \
         usr/share/doc/kotopen/examples/kotopen.conf usr/share/doc/kotopen/README.md.gz \
         usr/share/doc/kotopen/README.ja.md.gz; do
  [ -e "$ROOT/$f" ] || fail "the package lacks /$f"
done
for size in 16 22 24 32 48 64 128 256; do
  png="$ROOT/usr/share/icons/hicolor/${size}x${size}/apps/$ID.png"
  [ "$(identify -format '%wx%h' "$png" 2>/dev/null)" = "${size}x${size}" ] || fail "no ${size}x${size} icon in the package"
done
[ -z "$(find "$ROOT" -name 'kotopen-sim*' -o -name '*_tests' -o -name 'kotopen-icon-pngs')" ] ||
  fail "the package holds build tools or tests"
grep -rlF "$WORK" "$ROOT" && fail "the files above refer to the build tree"

# The licence: GPL-3.0-or-later in the copyright file (machine-readable) and the metainfo, and
# no placeholder address anywhere the package shows one.
copyright="$ROOT/usr/share/doc/kotopen/copyright"
head -n 1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright file is not in the machine-readable format"
grep -qx 'License: GPL-3+' "$copyright" || fail "the copyright file does not give the licence GPL-3+"
grep -qF '/usr/share/common-licenses/GPL-3' "$copyright" || fail "the copyright file does not point at the GPL's text"
cmp -s "$SOURCE/COPYING" /usr/share/common-licenses/GPL-3 || fail "COPYING is not the text of the GPL, version 3"
for f in "$ROOT"/usr/share/metainfo/*.xml; do
  grep -q '<project_license>GPL-3.0-or-later</project_license>' "$f" || fail "$(basename "$f") does not give GPL-3.0-or-later"
  grep -Eq '<metadata_license>(FSFAP|CC0-1.0)</metadata_license>' "$f" || fail "$(basename "$f")'s metadata licence is not FSFAP or CC0-1.0"
done
dpkg-deb -f "$deb" >"$WORK/control.out"
grep -rlF 'example.org' "$ROOT/usr/share/metainfo" "$ROOT/usr/share/applications" "$WORK/control.out" &&
  fail "the files above give a placeholder address"

# desktop-file-validate 0.26 (Debian 12) predates Desktop Entry 1.5 and calls its SingleMainWindow key unknown.
for f in "$ROOT"/usr/share/applications/*.desktop; do
  desktop-file-validate "$f" 2>&1 | grep -v 'contains key "SingleMainWindow" in group "Desktop Entry"' >"$WORK/desktop.out"
  cat "$WORK/desktop.out"
  [ -s "$WORK/desktop.out" ] && fail "desktop-file-validate reports the above for $(basename "$f")"
done
for f in "$ROOT"/usr/share/metainfo/*.xml; do
  appstreamcli validate --no-net "$f" || fail "appstreamcli reports the above for $(basename "$f")"
done

# The unpacked program, to its first window.
start_display
"$ROOT/usr/bin/kotopen" 2>"$WORK/kotopen.log" &
PROGRAM=$!
PIDS="$PIDS $PROGRAM"
window=$(wait_for_window "$PROGRAM") || fail "the unpacked program showed no window: $(cat "$WORK/kotopen.log")"
wm_class=$(sed -n 's/^StartupWMClass=//p' "$ROOT/usr/share/applications/$ID.desktop")
xprop -id "$window" WM_CLASS | grep -q "\"$wm_class\"\$" ||
  fail "the window's class is not the desktop entry's $wm_class: $(xprop -id "$window" WM_CLASS)"
echo "the unpacked program opened its window $window"
