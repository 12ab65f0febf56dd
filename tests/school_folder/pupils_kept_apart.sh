#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# A school folder made by kotopen-kiroku --prepare-school-folder, used by accounts of their
# own (user and group ids through setpriv; groups staff for the teachers, users for the
# pupils): each pupil creates a history file of their own that no other pupil can read,
# delete, replace or list, a file planted under another pupil's name stays the planter's,
# and a teacher reads them all. Needs root (to take on other ids).
set -u
KIROKU=$1
[ "$(id -u)" -eq 0 ] || { echo "SKIP: needs root to take on the pupils' ids"; exit 77; }
command -v setpriv >/dev/null || { echo "SKIP: setpriv is not installed"; exit 77; }
getent group staff >/dev/null && getent group users >/dev/null || { echo "SKIP: no staff and users groups"; exit 77; }
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
chmod 755 "$WORK"
fail() { echo "FAIL: $*" >&2; exit 1; }

SCHOOL="$WORK/school"
"$KIROKU" --prepare-school-folder "$SCHOOL" --teachers staff --pupils users || fail "the folder was not prepared"
H="$SCHOOL/history"

# Pupil A and pupil B (group users), teacher T (group staff); ids no account has.
A=61001 B=61002 T=61003
pupil() { setpriv --reuid="$1" --regid=100 --clear-groups sh -c "$2" 2>/dev/null; }
teacher() { setpriv --reuid=$T --regid=50 --clear-groups sh -c "$1" 2>/dev/null; }

# The pupils' program makes its file with mode 0640 (here: the shell with umask 027).
pupil $A "umask 027; echo a-lessons > $H/a@host.sqlite3" || fail "pupil A cannot create a file in history/"
pupil $B "umask 027; echo b-lessons > $H/b@host.sqlite3" || fail "pupil B cannot create a file in history/"
pupil $B "cat $H/a@host.sqlite3" && fail "pupil B reads pupil A's file"
pupil $B "ls $H" && fail "pupil B lists history/"
pupil $B "rm -f $H/a@host.sqlite3"; [ -e "$H/a@host.sqlite3" ] || fail "pupil B deleted pupil A's file"
pupil $B "echo x > $H/b2; mv -f $H/b2 $H/a@host.sqlite3"
[ "$(cat "$H/a@host.sqlite3")" = "a-lessons" ] || fail "pupil B replaced pupil A's file"
pupil $B "echo planted >> $H/a@host.sqlite3" && fail "pupil B wrote into pupil A's file"
# A file planted under a name another pupil will want stays the planter's.
pupil $B "umask 027; echo planted > $H/c@host.sqlite3"
[ "$(stat -c %u "$H/c@host.sqlite3")" = "$B" ] || fail "the planted file is not the planter's"
teacher "cat $H/a@host.sqlite3 $H/b@host.sqlite3" >/dev/null || fail "the teacher cannot read the pupils' files"
teacher "ls $H" >/dev/null || fail "the teacher cannot list history/"
# The settings and the class list: the teachers write, the pupils read the names alone.
teacher "echo 'ask-who = yes' >> $SCHOOL/kotopen.conf" || fail "a teacher cannot write kotopen.conf"
pupil $A "cat $SCHOOL/kotopen.conf" >/dev/null || fail "a pupil cannot read kotopen.conf"
pupil $A "echo x >> $SCHOOL/kotopen.conf" && fail "a pupil can write kotopen.conf"
printf '学年,組,番号,氏名\n5,2,1,山田\n' > "$WORK/export.csv"
teacher "umask 022; '$KIROKU' --import-roster $WORK/export.csv --school $SCHOOL" >/dev/null ||
  fail "a teacher cannot import the class list"
pupil $A "cat $SCHOOL/names.csv" >/dev/null || fail "a pupil cannot read names.csv"
pupil $A "cat $SCHOOL/roster-*.csv" && fail "a pupil reads the class list"
teacher "cat $SCHOOL/roster-*.csv" >/dev/null || fail "another teacher cannot read the class list"
# Without the rights: a teacher who is not in the group named.
setpriv --reuid=$T --regid=50 --clear-groups "$KIROKU" --prepare-school-folder "$WORK/other" --teachers users 2>/dev/null
[ $? -eq 2 ] || fail "a caller outside the teachers' group was not refused with status 2"
echo "pupils kept apart, teachers read all"
