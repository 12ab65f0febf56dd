#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# An NFS mount over loopback where the kernel has neither an NFS server nor an NFS client
# (a container): a user-space NFS server (nfs-ganesha, NFSv3 on 127.0.0.1) exports folder
# SOURCE read-only, and a user-space NFS client (bench/nfs/nfs_fuse.cpp: libnfs under FUSE)
# mounts it at MOUNT. Every stat, listing and read is an NFS RPC; FUSE's timeouts stand in
# for the kernel client's attribute cache (3 s, as its acregmin), and `auto_cache` for its
# close-to-open data cache (kept while a file's time and size stay). Run as root (the server
# binds port 2049 and opens files by handle). Needs /dev/fuse and Debian's nfs-ganesha,
# nfs-ganesha-vfs, rpcbind, libnfs-dev and libfuse3-dev: `scripts/setup.sh --nfs-bench`
# installs them; the plain set-up leaves them out, because nfs-ganesha is a server.
#   bench/loopback_nfs.sh up SOURCE MOUNT [FUSE OPTION...]
#       serves and mounts; the state (server's configuration, log, client) lives in MOUNT.state/
#   bench/loopback_nfs.sh down MOUNT
#       unmounts and stops the server it started
set -eu
usage() { echo "usage: $0 up SOURCE MOUNT [FUSE OPTION...] | down MOUNT" >&2; exit 2; }
[ $# -ge 2 ] || usage
here=$(dirname "$(realpath "$0")")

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
  ! pgrep -x ganesha.nfsd >/dev/null || { echo "$0: an NFS server runs already (one per machine: port 2049)" >&2; exit 1; }
  mkdir -m 700 "$state"
  g++ -std=c++20 -O2 -o "$state/nfs_fuse" "$here/nfs/nfs_fuse.cpp" $(pkg-config --cflags --libs fuse3 libnfs)
  cat >"$state/ganesha.conf" <<EOF
NFS_CORE_PARAM { Protocols = 3; Bind_addr = 127.0.0.1; }
NFSV4 { Graceless = true; }
EXPORT {
  Export_Id = 1; Path = "$source"; Pseudo = /kotopen;
  Access_Type = RO; Squash = No_Root_Squash; Protocols = 3; Transports = TCP;
  SecType = sys; FSAL { Name = VFS; }
}
LOG { Default_Log_Level = EVENT; }
EOF
  # NFSv3's mount protocol is found through the port mapper.
  pgrep -x rpcbind >/dev/null || rpcbind -w
  # The server changes to / as it becomes a daemon: every path it is given is absolute.
  ganesha.nfsd -f "$state/ganesha.conf" -L "$state/ganesha.log" -p "$state/ganesha.pid"
  for _ in $(seq 100); do
    rpcinfo -p 127.0.0.1 2>/dev/null | grep -q mountd && break
    sleep 0.1
  done
  "$state/nfs_fuse" "nfs://127.0.0.1$source" "$mount" \
    -o ro,auto_cache,attr_timeout=3,entry_timeout=3,negative_timeout=3 "$@" \
    || { tail -20 "$state/ganesha.log" >&2; exit 1; }
  echo "$mount: $source over NFSv3 on 127.0.0.1 (nfs-ganesha, libnfs under FUSE)"
  ;;
down)
  [ $# -eq 2 ] || usage
  mount=$(realpath "$2")
  state="$mount.state"
  fusermount3 -u "$mount" 2>/dev/null || umount "$mount" 2>/dev/null || true
  if [ -s "$state/ganesha.pid" ]; then
    pid=$(cat "$state/ganesha.pid")
    kill "$pid" 2>/dev/null || true
    # Gone before its state is: a next `up` binds the same port.
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  fi
  rm -rf "$state"
  ;;
*) usage ;;
esac
