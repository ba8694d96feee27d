// Where the file functions may open files: the FileAccess setting of the
// library's configuration file, read once per process, and the opening of
// paths under it. Nothing here is exported from the library.
#pragma once

#include <limits.h>
#include <sys/types.h>

namespace fileudf {

// The configuration file, fixed at build time (FILEUDF_CONF). Tests point it
// elsewhere before the first call of the process.
extern const char* file_access_conf;

enum class Access { Full, Restrict, None };

inline constexpr int kMaxAccessDirs = 16;

struct FileAccess {
    Access access = Access::None;
    int dirs = 0;
    // Each allowed directory as the file writes it (without trailing '/')
    // and as realpath() resolves it; a caller's path may use either.
    char written[kMaxAccessDirs][PATH_MAX];
    char real[kMaxAccessDirs][PATH_MAX];
};

// Reads the setting from the file at conf into *out:
//   no file (ENOENT, ENOTDIR)             Full
//   FileAccess = Full | None              as written
//   FileAccess = Restrict dir[;dir...]    the listed absolute directories that
//                                         exist; None when none of them does
//   anything else                         None: unreadable, not a plain file,
//       writable by others, larger than 64 KiB, no FileAccess line, a second
//       one, another parameter, an unknown value, a relative directory, more
//       than kMaxAccessDirs directories
void read_file_access(const char* conf, FileAccess* out);

// The process's setting, read from file_access_conf at the first call
// (thread-safe, pthread_once).
const FileAccess& file_access();

// Opens path for reading as the process's setting allows (O_RDONLY,
// O_NONBLOCK, O_NOCTTY, O_CLOEXEC): a descriptor, or -1 when refused or when
// it cannot be opened. Under Full the path is opened as given; under
// Restrict only strictly beneath an allowed directory.
int open_for_reading(const char* path);

// The directory that is to hold path's last component, as the process's
// setting allows: an O_PATH descriptor of it and the last component in name
// (at most NAME_MAX bytes), or -1 when refused. The last component is never
// empty, "." or "..".
int open_parent(const char* path, char (&name)[NAME_MAX + 1]);

// Opens rest beneath the directory root (never above it, through no
// absolute symbolic link and no magic link), with openat2 and
// RESOLVE_BENEATH, or with the equivalent walk where the kernel lacks
// openat2. O_CLOEXEC is added.
int open_beneath(int root, const char* rest, int flags, mode_t mode = 0);

// Tests: true makes open_beneath take the walk even where openat2 exists.
extern bool force_walk;

// Tests, in a child process just forked (one thread): the next call reads
// the configuration file again, as a new process would.
void forget_file_access();

}  // namespace fileudf
