// The FileAccess setting and the opening of paths under it.
//
// The configuration file (path fixed at build time) holds one line
//
//   FileAccess = None | Full | Restrict dir[;dir...]
//
// like the server's own ExternalFileAccess: '#' starts a comment, keywords are
// case-blind. Without the file the functions open any path (Full), so that a
// library copied by hand behaves as before; a file that is there but cannot be
// read or understood, or that names no existing directory, closes everything
// (None): an administrator who wrote a file meant to restrict.
//
// Under Restrict a path is opened strictly beneath one of the directories: an
// absolute path must begin with a directory as the file writes it or as it
// resolves; a relative path lies beneath the first directory (where the server
// puts relative external files). Below the directory, ".." and symbolic links
// may not lead out, absolute symbolic links are refused, and the kernel checks
// this itself (openat2, RESOLVE_BENEATH); a kernel without openat2 gets a walk
// that opens one component at a time without following links and resolves
// each link by hand under the same rules.
//
// Only libc: no allocation, no C++ runtime.
#include "file_functions/file_access.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <pthread.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <initializer_list>

#ifndef FILEUDF_CONF
#error "FILEUDF_CONF (the configuration file's path) is set by the build"
#endif

namespace fileudf {

const char* file_access_conf = FILEUDF_CONF;
bool force_walk = false;

namespace {

constexpr std::size_t kMaxConf = 64 * 1024;

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// [b, e) without surrounding blanks.
void trim(const char*& b, const char*& e) {
    while (b < e && is_blank(*b)) ++b;
    while (e > b && is_blank(e[-1])) --e;
}

bool word_is(const char* b, const char* e, const char* word) {
    const std::size_t n = strlen(word);
    return static_cast<std::size_t>(e - b) == n && strncasecmp(b, word, n) == 0;
}

// The directories of a Restrict list into out; false when the list is
// malformed. Directories that do not exist are left out.
bool read_dirs(const char* b, const char* e, FileAccess* out) {
    while (b < e) {
        const char* semi = static_cast<const char*>(memchr(b, ';', static_cast<std::size_t>(e - b)));
        const char* end = semi ? semi : e;
        const char* db = b;
        const char* de = end;
        trim(db, de);
        b = semi ? semi + 1 : e;
        if (db == de) continue;
        if (*db != '/') return false;
        while (de - db > 1 && de[-1] == '/') --de;
        const std::size_t n = static_cast<std::size_t>(de - db);
        if (n >= PATH_MAX) return false;
        if (out->dirs == kMaxAccessDirs) return false;
        char* written = out->written[out->dirs];
        memcpy(written, db, n);
        written[n] = '\0';
        struct stat st;
        if (!realpath(written, out->real[out->dirs]) || stat(out->real[out->dirs], &st) != 0 || !S_ISDIR(st.st_mode))
            continue;
        ++out->dirs;
    }
    return true;
}

// The setting from the file's text; false when it is malformed.
bool parse(const char* text, std::size_t len, FileAccess* out) {
    bool seen = false;
    const char* p = text;
    const char* const end = text + len;
    while (p < end) {
        const char* nl = static_cast<const char*>(memchr(p, '\n', static_cast<std::size_t>(end - p)));
        const char* b = p;
        const char* e = nl ? nl : end;
        p = nl ? nl + 1 : end;
        if (const void* hash = memchr(b, '#', static_cast<std::size_t>(e - b))) e = static_cast<const char*>(hash);
        trim(b, e);
        if (b == e) continue;
        const char* eq = static_cast<const char*>(memchr(b, '=', static_cast<std::size_t>(e - b)));
        if (!eq) return false;
        const char* kb = b;
        const char* ke = eq;
        trim(kb, ke);
        if (!word_is(kb, ke, "FileAccess") || seen) return false;
        seen = true;
        const char* vb = eq + 1;
        const char* ve = e;
        trim(vb, ve);
        const char* we = vb;
        while (we < ve && !is_blank(*we)) ++we;
        if (word_is(vb, ve, "None")) {
            out->access = Access::None;
        } else if (word_is(vb, ve, "Full")) {
            out->access = Access::Full;
        } else if (word_is(vb, we, "Restrict")) {
            out->access = Access::Restrict;
            if (!read_dirs(we, ve, out)) return false;
        } else {
            return false;
        }
    }
    if (!seen) return false;
    if (out->access == Access::Restrict && out->dirs == 0) out->access = Access::None;
    return true;
}

FileAccess g_access;
pthread_once_t g_once = PTHREAD_ONCE_INIT;
void load() { read_file_access(file_access_conf, &g_access); }

std::atomic<bool> g_no_openat2{false};

int open_retry(int dir, const char* name, int flags, mode_t mode) {
    int fd;
    do {
        fd = ::openat(dir, name, flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// The walk of open_beneath for kernels without openat2. Each component is
// opened relative to the directory before it with O_NOFOLLOW; a symbolic link
// is read and its target spliced in front of what remains (absolute targets
// refused, at most 40 links); ".." returns to the directory this walk came
// from and may not leave root.
int walk_beneath(int root, const char* rest, int flags, mode_t mode) {
    constexpr int kMaxDepth = 256;
    constexpr int kMaxLinks = 40;
    char todo[2 * PATH_MAX];
    std::size_t len = strnlen(rest, PATH_MAX);
    if (len >= PATH_MAX) {
        errno = ENAMETOOLONG;
        return -1;
    }
    memcpy(todo, rest, len + 1);
    std::size_t pos = 0;
    int stack[kMaxDepth];
    int depth = 0;  // stack[0..depth) are this walk's; root below them
    int links = 0;
    int result = -1;
    int err = 0;
    auto current = [&] { return depth ? stack[depth - 1] : root; };
    for (;;) {
        while (todo[pos] == '/') ++pos;
        std::size_t cend = pos;
        while (todo[cend] && todo[cend] != '/') ++cend;
        if (cend == pos) {  // nothing left: rest named the directory reached
            result = open_retry(current(), ".", flags, mode);
            err = errno;
            break;
        }
        char comp[NAME_MAX + 1];
        if (cend - pos > NAME_MAX) {
            err = ENAMETOOLONG;
            break;
        }
        memcpy(comp, todo + pos, cend - pos);
        comp[cend - pos] = '\0';
        std::size_t next = cend;
        while (todo[next] == '/') ++next;
        const bool last = todo[next] == '\0';
        const bool trailing_slash = last && next != cend;
        pos = next;
        if (strcmp(comp, ".") == 0) {
            if (last) {
                result = open_retry(current(), ".", flags, mode);
                err = errno;
                break;
            }
            continue;
        }
        if (strcmp(comp, "..") == 0) {
            if (depth == 0) {
                err = EXDEV;
                break;
            }
            ::close(stack[--depth]);
            if (last) {
                result = open_retry(current(), ".", flags, mode);
                err = errno;
                break;
            }
            continue;
        }
        int fd;
        if (last && !trailing_slash) {
            fd = open_retry(current(), comp, flags | O_NOFOLLOW, mode);
        } else {
            fd = open_retry(current(), comp, O_PATH | O_DIRECTORY | O_NOFOLLOW, 0);
        }
        if (fd >= 0) {
            if (last && !trailing_slash) {
                result = fd;
                err = 0;
                break;
            }
            if (depth == kMaxDepth) {
                ::close(fd);
                err = ENAMETOOLONG;
                break;
            }
            stack[depth++] = fd;
            if (last) {  // "dir/": the directory itself
                result = open_retry(current(), ".", flags, mode);
                err = errno;
                break;
            }
            continue;
        }
        err = errno;
        if (err != ELOOP && err != ENOTDIR) break;
        // A symbolic link? O_NOFOLLOW refuses one with ELOOP, O_DIRECTORY
        // with ENOTDIR.
        struct stat st;
        if (fstatat(current(), comp, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(st.st_mode)) break;
        if (last && !trailing_slash && (flags & O_NOFOLLOW)) {
            err = ELOOP;
            break;
        }
        if (++links > kMaxLinks) {
            err = ELOOP;
            break;
        }
        char target[PATH_MAX];
        const ssize_t n = readlinkat(current(), comp, target, sizeof target);
        if (n <= 0 || static_cast<std::size_t>(n) >= sizeof target) {
            err = n < 0 ? errno : ENAMETOOLONG;
            break;
        }
        if (target[0] == '/') {
            err = EXDEV;
            break;
        }
        // todo becomes target + "/" + what remains.
        const std::size_t remain = strlen(todo + pos);
        const std::size_t tn = static_cast<std::size_t>(n);
        if (tn + 1 + remain + (trailing_slash ? 1 : 0) >= sizeof todo) {
            err = ENAMETOOLONG;
            break;
        }
        memmove(todo + tn + 1, todo + pos, remain + 1);
        memcpy(todo, target, tn);
        todo[tn] = remain || trailing_slash ? '/' : '\0';
        if (!remain && trailing_slash) todo[tn + 1] = '\0';
        pos = 0;
        err = 0;
    }
    while (depth) ::close(stack[--depth]);
    if (result < 0) errno = err ? err : EACCES;
    return result;
}

// The allowed directory (its real path) and the rest of path beneath it, or
// nullptr when path lies beneath none of them.
const char* beneath_which(const FileAccess& fa, const char* path, const char** dir) {
    if (path[0] != '/') {
        *dir = fa.real[0];
        return path;
    }
    for (int i = 0; i < fa.dirs; ++i) {
        for (const char* spelling : {fa.written[i], fa.real[i]}) {
            const std::size_t n = strlen(spelling);
            if (strncmp(path, spelling, n) != 0) continue;
            const char* rest = path + n;
            if (n > 1 && *rest != '/') continue;  // "/srv/files2" is not beneath "/srv/files"
            while (*rest == '/') ++rest;
            *dir = fa.real[i];
            return rest;
        }
    }
    return nullptr;
}

// path under the process's setting: the directory to open relative to
// (AT_FDCWD under Full, else a new descriptor *owned) and the path to open
// there; nullptr when refused.
const char* resolve(const char* path, int* base, bool* owned) {
    *owned = false;
    *base = AT_FDCWD;
    if (!path || !*path) return nullptr;
    const FileAccess& fa = file_access();
    if (fa.access == Access::Full) return path;
    if (fa.access != Access::Restrict) return nullptr;
    const char* dir = nullptr;
    const char* rest = beneath_which(fa, path, &dir);
    if (!rest || !*rest) return nullptr;  // outside, or the directory itself
    const int root = open_retry(AT_FDCWD, dir, O_PATH | O_DIRECTORY, 0);
    if (root < 0) return nullptr;
    *base = root;
    *owned = true;
    return rest;
}

}  // namespace

void read_file_access(const char* conf, FileAccess* out) {
    out->access = Access::None;
    out->dirs = 0;
    int fd;
    do {
        fd = ::open(conf, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) out->access = Access::Full;
        return;
    }
    static char text[kMaxConf + 1];  // only ever used under pthread_once, or by tests
    struct stat st;
    std::size_t len = 0;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && !(st.st_mode & S_IWOTH);
    while (ok) {
        const ssize_t r = ::read(fd, text + len, sizeof text - len);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) ok = false;
        if (r <= 0) break;
        len += static_cast<std::size_t>(r);
        if (len > kMaxConf) ok = false;
    }
    ::close(fd);
    if (!ok || !parse(text, len, out)) {
        out->access = Access::None;
        out->dirs = 0;
    }
}

const FileAccess& file_access() {
    pthread_once(&g_once, load);
    return g_access;
}

void forget_file_access() { g_once = PTHREAD_ONCE_INIT; }

int open_beneath(int root, const char* rest, int flags, mode_t mode) {
    if (!force_walk && !g_no_openat2.load(std::memory_order_relaxed)) {
        struct open_how how = {};
        how.flags = static_cast<unsigned long long>(flags | O_CLOEXEC);
        how.mode = (flags & O_CREAT) ? mode : 0;
        how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
        for (int tries = 0; tries < 8; ++tries) {
            const long fd = syscall(SYS_openat2, root, rest, &how, sizeof how);
            if (fd >= 0) return static_cast<int>(fd);
            // EAGAIN: a rename raced with the lookup of ".."; try again.
            if (errno != EINTR && errno != EAGAIN) break;
        }
        if (errno != ENOSYS) return -1;
        g_no_openat2.store(true, std::memory_order_relaxed);
    }
    return walk_beneath(root, rest, flags, mode);
}

int open_for_reading(const char* path) {
    int base;
    bool owned;
    const char* p = resolve(path, &base, &owned);
    if (!p) return -1;
    constexpr int kFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY;
    const int fd = owned ? open_beneath(base, p, kFlags) : open_retry(base, p, kFlags, 0);
    if (owned) ::close(base);
    return fd;
}

int open_parent(const char* path, char (&name)[NAME_MAX + 1]) {
    int base;
    bool owned;
    const char* p = resolve(path, &base, &owned);
    if (!p) return -1;
    const char* slash = strrchr(p, '/');
    const char* last = slash ? slash + 1 : p;
    const std::size_t n = strlen(last);
    int fd = -1;
    if (n > 0 && n <= NAME_MAX && strcmp(last, ".") != 0 && strcmp(last, "..") != 0) {
        memcpy(name, last, n + 1);
        char dir[PATH_MAX];
        const std::size_t dn = slash ? static_cast<std::size_t>(slash - p) : 0;
        if (dn < sizeof dir) {
            memcpy(dir, p, dn);
            dir[dn] = '\0';
            if (dn == 0) {
                // "name" in the base directory, or "/name" in the file system's root
                fd = open_retry(base, slash ? "/" : ".", O_PATH | O_DIRECTORY, 0);
            } else if (owned) {
                fd = open_beneath(base, dir, O_PATH | O_DIRECTORY);
            } else {
                fd = open_retry(base, dir, O_PATH | O_DIRECTORY, 0);
            }
        }
    }
    if (owned) ::close(base);
    return fd;
}

}  // namespace fileudf
