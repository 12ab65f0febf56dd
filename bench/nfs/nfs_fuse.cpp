// SPDX-License-Identifier: GPL-3.0-or-later
// A read-only NFS client in user space (libnfs under FUSE), for measuring the teacher's
// view on a folder served by an NFS server where the kernel has no NFS client (a
// container). Every stat, listing and read is an NFS RPC to the server; FUSE's entry and
// attribute timeouts stand in for the kernel client's attribute cache (actimeo).
//
//   nfs_fuse nfs://127.0.0.1/export MOUNT [FUSE OPTION...]
//
// libnfs's contexts are not thread-safe, so it keeps a few, each behind its own lock; a
// file stays on the context that opened it.

#define FUSE_USE_VERSION 31
#include <fuse3/fuse.h>
#include <nfsc/libnfs.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

struct Context {
    nfs_context* nfs = nullptr;
    std::mutex lock;
};

std::vector<std::unique_ptr<Context>> g_contexts;
std::mutex g_pick;
size_t g_next = 0;

Context& Pick() {
    std::lock_guard<std::mutex> l(g_pick);
    return *g_contexts[g_next++ % g_contexts.size()];
}

struct OpenFile {
    Context* context;
    nfsfh* fh;
};

void ToStat(const nfs_stat_64& n, struct stat* st) {
    std::memset(st, 0, sizeof *st);
    st->st_dev = n.nfs_dev;
    st->st_ino = n.nfs_ino;
    st->st_mode = n.nfs_mode;
    st->st_nlink = n.nfs_nlink;
    st->st_uid = n.nfs_uid;
    st->st_gid = n.nfs_gid;
    st->st_size = n.nfs_size;
    st->st_blksize = n.nfs_blksize;
    st->st_blocks = n.nfs_blocks;
    st->st_atim = {static_cast<time_t>(n.nfs_atime), static_cast<long>(n.nfs_atime_nsec)};
    st->st_mtim = {static_cast<time_t>(n.nfs_mtime), static_cast<long>(n.nfs_mtime_nsec)};
    st->st_ctim = {static_cast<time_t>(n.nfs_ctime), static_cast<long>(n.nfs_ctime_nsec)};
}

int GetAttr(const char* path, struct stat* st, fuse_file_info*) {
    Context& c = Pick();
    std::lock_guard<std::mutex> l(c.lock);
    nfs_stat_64 n{};
    const int r = nfs_lstat64(c.nfs, path, &n);
    if (r < 0) return r;
    ToStat(n, st);
    return 0;
}

int ReadDir(const char* path, void* buf, fuse_fill_dir_t fill, off_t, fuse_file_info*, fuse_readdir_flags) {
    Context& c = Pick();
    std::lock_guard<std::mutex> l(c.lock);
    nfsdir* dir = nullptr;
    if (const int r = nfs_opendir(c.nfs, path, &dir); r < 0) return r;
    while (nfsdirent* e = nfs_readdir(c.nfs, dir)) {
        struct stat st {};
        st.st_ino = e->inode;
        st.st_mode = e->mode;
        fill(buf, e->name, &st, 0, static_cast<fuse_fill_dir_flags>(0));
    }
    nfs_closedir(c.nfs, dir);
    return 0;
}

int Open(const char* path, fuse_file_info* fi) {
    if ((fi->flags & O_ACCMODE) != O_RDONLY) return -EROFS;
    Context& c = Pick();
    std::lock_guard<std::mutex> l(c.lock);
    nfsfh* fh = nullptr;
    if (const int r = nfs_open(c.nfs, path, O_RDONLY, &fh); r < 0) return r;
    fi->fh = reinterpret_cast<uint64_t>(new OpenFile{&c, fh});
    return 0;
}

int Read(const char*, char* buf, size_t size, off_t offset, fuse_file_info* fi) {
    auto* f = reinterpret_cast<OpenFile*>(fi->fh);
    std::lock_guard<std::mutex> l(f->context->lock);
    return nfs_pread(f->context->nfs, f->fh, static_cast<uint64_t>(offset), size, buf);
}

int Release(const char*, fuse_file_info* fi) {
    auto* f = reinterpret_cast<OpenFile*>(fi->fh);
    {
        std::lock_guard<std::mutex> l(f->context->lock);
        nfs_close(f->context->nfs, f->fh);
    }
    delete f;
    return 0;
}

int Access(const char* path, int mask) {
    if (mask & W_OK) return -EROFS;
    Context& c = Pick();
    std::lock_guard<std::mutex> l(c.lock);
    return nfs_access(c.nfs, path, mask);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s nfs://SERVER/EXPORT MOUNT [FUSE OPTION...]\n", argv[0]);
        return 2;
    }
    const int contexts = 8;
    for (int i = 0; i < contexts; ++i) {
        auto c = std::make_unique<Context>();
        c->nfs = nfs_init_context();
        nfs_url* url = c->nfs ? nfs_parse_url_dir(c->nfs, argv[1]) : nullptr;
        if (!url || nfs_mount(c->nfs, url->server, url->path) != 0) {
            std::fprintf(stderr, "%s: cannot mount %s: %s\n", argv[0], argv[1], c->nfs ? nfs_get_error(c->nfs) : "");
            return 1;
        }
        nfs_destroy_url(url);
        g_contexts.push_back(std::move(c));
    }
    static fuse_operations ops{};
    ops.getattr = GetAttr;
    ops.readdir = ReadDir;
    ops.open = Open;
    ops.read = Read;
    ops.release = Release;
    ops.access = Access;
    std::vector<char*> args{argv[0], argv[2]};
    for (int i = 3; i < argc; ++i) args.push_back(argv[i]);
    return fuse_main(static_cast<int>(args.size()), args.data(), &ops, nullptr);
}
