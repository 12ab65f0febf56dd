#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# A network file system over loopback, for measuring the teacher's view on a folder that is
# not on a local disk where no kernel NFS client can be had (a container): a private sshd
# on 127.0.0.1 that only this user may log in to, with a key made for it, and sshfs (FUSE)
# mounting folder SOURCE through it at MOUNT. Every open, stat and read goes through SFTP
# round trips, as NFS's go through RPC ones; the kernel's NFS attribute cache
# and locking are not what is measured. Needs /dev/fuse and Debian's sshfs and
# openssh-server, which scripts/setup.sh leaves out: installing openssh-server starts the
# machine's own sshd for every address.
#   bench/loopback_sshfs.sh up SOURCE MOUNT [OPTION...]
#       mounts, with sshfs's further options (e.g. -o negative_timeout=30, which keeps the
#       answer "no such file" a while as an NFS client does); the state lives in MOUNT.state/
#   bench/loopback_sshfs.sh down MOUNT
#       unmounts and stops the sshd it started
set -eu
usage() { echo "usage: $0 up SOURCE MOUNT [OPTION...] | down MOUNT" >&2; exit 2; }
[ $# -ge 2 ] || usage

case $1 in
up)
  [ $# -ge 3 ] || usage
  source=$(realpath "$2")
  [ -d "$source" ] || { echo "$0: no folder $source" >&2; exit 1; }
  mkdir -p "$3"
  mount=$(realpath "$3")
  shift 3
  state="$mount.state"
  [ ! -e "$state" ] || { echo "$0: $state exists: down first" >&2; exit 1; }
  mkdir -m 700 "$state"
  ssh-keygen -q -t ed25519 -N '' -f "$state/host_key"
  ssh-keygen -q -t ed25519 -N '' -f "$state/user_key"
  cp "$state/user_key.pub" "$state/authorized_keys"
  [ "$(id -u)" -ne 0 ] || mkdir -p /run/sshd  # sshd's privilege separation folder
  # A port on 127.0.0.1 that is free: sshd writes its pid file only once it listens.
  for _ in 1 2 3 4 5; do
    port=$(( $(od -An -N2 -tu2 /dev/urandom) % 20000 + 30000 ))
    cat >"$state/sshd_config" <<EOF
ListenAddress 127.0.0.1
Port $port
HostKey $state/host_key
AuthorizedKeysFile $state/authorized_keys
PidFile $state/sshd.pid
AllowUsers $(id -un)
PermitRootLogin prohibit-password
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
StrictModes no
Subsystem sftp internal-sftp
EOF
    /usr/sbin/sshd -f "$state/sshd_config" -E "$state/sshd.log" || true
    for _ in $(seq 30); do [ -s "$state/sshd.pid" ] && break; sleep 0.1; done
    [ -s "$state/sshd.pid" ] && break
  done
  [ -s "$state/sshd.pid" ] || { cat "$state/sshd.log" >&2; exit 1; }
  sshfs -p "$port" \
    -o IdentityFile="$state/user_key" -o StrictHostKeyChecking=no \
    -o UserKnownHostsFile=/dev/null -o LogLevel=ERROR -o reconnect "$@" \
    "$(id -un)@127.0.0.1:$source" "$mount"
  echo "$mount: $source over sshfs on 127.0.0.1:$port"
  ;;
down)
  [ $# -eq 2 ] || usage
  mount=$(realpath "$2")
  state="$mount.state"
  fusermount3 -u "$mount" 2>/dev/null || fusermount -u "$mount" 2>/dev/null || umount "$mount" 2>/dev/null || true
  [ -s "$state/sshd.pid" ] && kill "$(cat "$state/sshd.pid")" 2>/dev/null || true
  rm -rf "$state"
  ;;
*) usage ;;
esac
