// BLOBs to files and back, on the server machine's file system, under the path
// the SQL caller gives, with the server process's rights, where the FileAccess
// setting allows (file_access.cpp).
//
//   blob_save(path, b)  INTEGER: bytes written; -2 the file cannot be opened
//                       for writing or the setting refuses the path; -1 no
//                       memory (the file is then empty); NULL for a NULL path
//                       or BLOB, and no file is touched
//   blob_load(path)     BLOB: the file's bytes in 4,096-byte segments and a
//                       shorter last one (an empty one when the length is a
//                       multiple of 4,096); empty when the file cannot be read
//                       or the setting refuses the path
//
// Both work on plain files only. A directory, FIFO, device or socket under the
// path is refused (-2, or an empty BLOB): opening a FIFO would stop the server
// thread until someone opens the other end. blob_save does not follow a
// symlink in the last component of the path (-2), so that a link planted under
// an expected file name in a shared directory cannot redirect the server's
// write to one of its own files. It refuses a file the server may not write
// before anything is written, writes a new file beside the target (mode 0600
// before the umask, or the mode of the file it replaces) and renames it over
// the target: a reader or a concurrent save sees the old or the new content,
// never a mix, and a hard link to the old file keeps the old content. Writes
// go straight to the file descriptor, so the count is what the system took: a
// short count means the file is incomplete.
#include "file_functions/blob_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "file_functions/file_access.h"

#include "udf/frame.h"
#include "udf/registry.h"

namespace fileudf {
void* (*segment_buffer_alloc)(std::size_t) = &std::malloc;
}

namespace {

constexpr std::size_t kLoadSegment = 4096;
constexpr std::size_t kMaxSegment = 65535;

// fd if it is a regular file, else closed and -1.
int only_regular(int fd) {
    if (fd < 0) return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int open_at(int dir, const char* name, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = ::openat(dir, name, flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Whether name in dir may be replaced: absent, or a regular file (not a
// symlink) that the server may open for writing; *mode is then its
// permission bits (0600 for a new file). Nothing is truncated.
bool replaceable(int dir, const char* name, mode_t* mode) {
    *mode = 0600;
    struct stat st;
    if (::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
    if (!S_ISREG(st.st_mode)) return false;
    const int fd = only_regular(open_at(dir, name, O_WRONLY));
    if (fd < 0) return false;
    if (::fstat(fd, &st) == 0) *mode = st.st_mode & 0777;
    ::close(fd);
    return true;
}

// A new empty file in dir for the content, mode 0600 before the umask; its
// name into tmp.
int create_temporary(int dir, char (&tmp)[64]) {
    static std::atomic<unsigned> counter{0};
    for (int tries = 0; tries < 100; ++tries) {
        std::snprintf(tmp, sizeof tmp, ".fileudf-%ld-%u.tmp", static_cast<long>(::getpid()),
                      counter.fetch_add(1, std::memory_order_relaxed));
        const int fd = open_at(dir, tmp, O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Writes n bytes; returns how many the system took before an error.
std::size_t write_all(int fd, const unsigned char* p, std::size_t n) {
    std::size_t done = 0;
    while (done < n) {
        const ssize_t w = ::write(fd, p + done, n - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) break;
        done += static_cast<std::size_t>(w);
    }
    return done;
}

// Reads up to n bytes, fewer only at the end of the file or on an error.
std::size_t read_full(int fd, unsigned char* p, std::size_t n) {
    std::size_t done = 0;
    while (done < n) {
        const ssize_t r = ::read(fd, p + done, n - done);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        done += static_cast<std::size_t>(r);
    }
    return done;
}

}  // namespace

UDF_EXPORT ISC_LONG* blob_save(const char* path, const blobcallback* blob) {
    if (!path || !blob->blob_handle) return nullptr;
    auto* result = udf::result_new<ISC_LONG>();
    if (!result) return nullptr;
    *result = -2;
    char name[NAME_MAX + 1];
    const int dir = fileudf::open_parent(path, name);
    if (dir < 0) return result;
    mode_t mode;
    char tmp[64];
    const int fd = replaceable(dir, name, &mode) ? create_temporary(dir, tmp) : -1;
    if (fd < 0) {
        ::close(dir);
        return result;
    }
    if (mode != 0600) ::fchmod(fd, mode);
    // Reads ask for the low 16 bits of blob_max_segment; a record that
    // announces 0 there gets full-size reads, so that the copy advances.
    std::size_t size = static_cast<ISC_USHORT>(blob->blob_max_segment);
    if (size == 0) size = kMaxSegment;
    auto* buf = static_cast<unsigned char*>(fileudf::segment_buffer_alloc(size));
    const bool have_buf = buf != nullptr;  // without, the file is left empty
    unsigned long long count = 0;
    ISC_USHORT len = 0;
    while (buf && blob->blob_get_segment(blob->blob_handle, buf, static_cast<ISC_USHORT>(size), &len)) {
        const std::size_t want = std::min<std::size_t>(len, size);
        const std::size_t wrote = write_all(fd, buf, want);
        count += wrote;
        if (wrote < want) break;  // disk full or I/O error: the count tells
    }
    std::free(buf);
    // A failing close may mean that buffered data never reached the file:
    // the target keeps its content.
    if (::close(fd) != 0 && errno != EINTR) {
        ::unlinkat(dir, tmp, 0);
        ::close(dir);
        *result = 0;
        return result;
    }
    if (::renameat(dir, tmp, dir, name) != 0) {
        ::unlinkat(dir, tmp, 0);
        ::close(dir);
        return result;
    }
    ::close(dir);
    *result = have_buf ? static_cast<ISC_LONG>(std::min<unsigned long long>(count, INT_MAX)) : -1;
    return result;
}

UDF_EXPORT BLOBCALLBACK blob_load(const char* path, BLOBCALLBACK out) {
    if (!out->blob_handle || !path) return out;
    const int fd = only_regular(fileudf::open_for_reading(path));
    if (fd < 0) return out;
    unsigned char buf[kLoadSegment];
    std::size_t n;
    do {
        n = read_full(fd, buf, sizeof buf);
        out->blob_put_segment(out->blob_handle, buf, static_cast<ISC_USHORT>(n));
    } while (n == sizeof buf);
    ::close(fd);
    return out;
}

UDF_REGISTER(
    UDF_FUNCTION(blob_save, ret(Type::Integer), {cstring("path", kPath, Charset::None), blob("blob_data")})
        .not_deterministic()
        .smoke({"'/nonexistent-dir/udf-smoke'", "CAST('abc' AS BLOB SUB_TYPE TEXT)"})
        .doc("Writes the bytes of blob_data to the plain file at path on the server machine and answers the number of "
             "bytes written; -2 when the file cannot be written (a missing directory, not a plain file, a symlink as "
             "the last component, a file or directory the server may not write) or the FileAccess setting of "
             "fileudf.conf refuses the path, -1 without memory. The bytes go to a new file (mode 0600, or the mode "
             "of the file it replaces) that is renamed over path: readers and concurrent saves see the old or "
             "the new content, never a mix.")
        .example("blob_save('/nonexistent-dir/udf-example', CAST('abc' AS BLOB))", "-2")
        .example("blob_save('/', CAST('abc' AS BLOB))", "-2"),
    UDF_FUNCTION(blob_load, ret_parameter(2), {cstring("path", kPath, Charset::None), blob()})
        .not_deterministic()
        .smoke({"'/nonexistent-dir/udf-smoke'"})
        .null_is_value()
        .doc("A BLOB of the bytes of the plain file at path on the server machine, unchanged; an empty BLOB "
             "(not NULL) when path is NULL, the file cannot be read or is not a plain file, or the FileAccess "
             "setting of fileudf.conf refuses path.")
        .example("blob_load('/nonexistent-dir/udf-example')", "(empty)")
        .example("blob_load('/') IS NULL", "false"))
