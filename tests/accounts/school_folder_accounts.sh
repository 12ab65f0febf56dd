#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Real accounts in one school folder, as a school runs it: two logins on one machine and
# one login on two machines (host names through unshare -u) keep every lesson, each in a
# file of its own; a pupil can neither read nor delete another's file, a file planted
# under another's name is never written, and a teacher reads them all. Needs root, to
# make the accounts (status 77 otherwise).
set -u
SIM=$1
KIROKU=$2
[ "$(id -u)" -eq 0 ] || { echo "SKIP: making accounts needs root"; exit 77; }
for tool in useradd userdel groupadd groupdel runuser unshare hostname sqlite3 setfacl; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
unshare -u true 2>/dev/null || { echo "SKIP: unshare -u is not allowed here"; exit 77; }

WORK=$(mktemp -d)
chmod 755 "$WORK"
TAG=kt$$
A=${TAG}a B=${TAG}b T=${TAG}t TEACHERS=${TAG}g
cleanup() {
  for u in "$A" "$B" "$T"; do userdel "$u" 2>/dev/null; done
  groupdel "$TEACHERS" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

groupadd "$TEACHERS" || fail "groupadd"
useradd -M -U -d "$WORK/$A" -c "山田 花子,3年2組,," "$A" || fail "useradd $A"
useradd -M -U -d "$WORK/$B" -c "佐藤 太郎" "$B" || fail "useradd $B"
useradd -M -U -G "$TEACHERS" -d "$WORK/$T" "$T" || fail "useradd $T"
for u in "$A" "$B" "$T"; do
  mkdir -p "$WORK/$u" && chown "$u:" "$WORK/$u" && chmod 700 "$WORK/$u"
done

# The school folder as a teacher prepares it: history/ sticky, pupils make files there,
# the teachers' group reads every file through the folder's default ACL.
SCHOOL="$WORK/school"
HISTORY="$SCHOOL/history"
mkdir -p "$HISTORY"
chmod 1777 "$HISTORY"
setfacl -m "g:$TEACHERS:rx" -d -m "g:$TEACHERS:r" "$HISTORY" || fail "setfacl"

# One lesson (an easy real test, left to run out its minute) as a login on a machine.
printf 'key y\nkey h\nkey a\nkey s\nadvance 60000\n' >"$WORK/lesson.sim"
chmod 644 "$WORK/lesson.sim"
lesson() {  # login host
  unshare -u sh -c "hostname '$2' && runuser -u '$1' -- env -i PATH=/usr/bin:/bin HOME='$WORK/$1' \
    XDG_CONFIG_HOME='$WORK/$1/config' XDG_DATA_HOME='$WORK/$1/data' XDG_RUNTIME_DIR='$WORK/$1/run' \
    KOTOPEN_SCHOOL_DIR='$SCHOOL' '$SIM' '$WORK/lesson.sim'" >"$WORK/out" 2>"$WORK/err" ||
    fail "the lesson of $1 on $2 failed: $(cat "$WORK/err")"
}
rows() {  # file
  sqlite3 "file:$1?mode=ro" "SELECT login || '|' || full_name || '|' || right_chars FROM lessons" 2>&1
}

lesson "$A" pc-01
lesson "$B" pc-01
lesson "$A" pc-02
lesson "$A" pc-01
[ "$(rows "$HISTORY/$A@pc-01.sqlite3")" = "$(printf '%s|山田 花子|0\n%s|山田 花子|0' "$A" "$A")" ] ||
  fail "$A's two lessons on pc-01: $(rows "$HISTORY/$A@pc-01.sqlite3")"
[ "$(rows "$HISTORY/$B@pc-01.sqlite3")" = "$B|佐藤 太郎|0" ] || fail "$B's lesson on pc-01: $(rows "$HISTORY/$B@pc-01.sqlite3")"
[ "$(rows "$HISTORY/$A@pc-02.sqlite3")" = "$A|山田 花子|0" ] || fail "$A's lesson on pc-02: $(rows "$HISTORY/$A@pc-02.sqlite3")"
for f in "$HISTORY"/*; do
  [ "$(stat -c %U "$f")" = "${f##*/}" ] || [ "$(stat -c %U "$f")" = "$(basename "$f" | cut -d@ -f1)" ] ||
    fail "$f belongs to $(stat -c %U "$f")"
done

# Another pupil can neither read nor delete the file, nor make one beside it in its name.
runuser -u "$B" -- cat "$HISTORY/$A@pc-01.sqlite3" >/dev/null 2>&1 && fail "$B read $A's file"
runuser -u "$B" -- rm -f "$HISTORY/$A@pc-01.sqlite3" 2>/dev/null
[ -f "$HISTORY/$A@pc-01.sqlite3" ] || fail "$B deleted $A's file"
runuser -u "$B" -- sh -c "echo planted >'$HISTORY/$A@pc-03.sqlite3'" || fail "$B could not plant a file"
lesson "$A" pc-03
[ "$(cat "$HISTORY/$A@pc-03.sqlite3")" = planted ] || fail "the planted file was written"
grep -q "is not this user's own file" "$WORK/err" || fail "the planted file was not told: $(cat "$WORK/err")"
[ "$(rows "$HISTORY/$A@pc-03+2.sqlite3")" = "$A|山田 花子|0" ] || fail "$A's lesson on pc-03 is not beside it"

# The teacher reads every pupil's file.
for f in "$A@pc-01" "$B@pc-01" "$A@pc-02" "$A@pc-03+2"; do
  runuser -u "$T" -- env -i PATH=/usr/bin:/bin HOME="$WORK/$T" XDG_RUNTIME_DIR="$WORK/$T" QT_QPA_PLATFORM=offscreen \
    "$KIROKU" --export-csv "$WORK/$T/$f.csv" --from "$HISTORY/$f.sqlite3" 2>"$WORK/err" ||
    fail "the teacher could not read $f: $(cat "$WORK/err")"
  [ "$(wc -l <"$WORK/$T/$f.csv")" -ge 2 ] || fail "the teacher read no lesson of $f"
done
echo PASS
