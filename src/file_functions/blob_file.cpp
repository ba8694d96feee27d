// BLOBs to files and back, on the server machine's file system, under the path
// the SQL caller gives, with the server process's rights.
//
//   blob_save(path, b)  INTEGER: bytes written; -2 the file cannot be opened
//                       for writing; -1 no memory (the file is then empty);
//                       NULL for a NULL path or BLOB, and no file is touched
//   blob_load(path)     BLOB: the file's bytes in 4,096-byte segments and a
//                       shorter last one (an empty one when the length is a
//                       multiple of 4,096); empty when the file cannot be read
//
// Both work on plain files only. A directory, FIFO, device or socket under the
// path is refused (-2, or an empty BLOB): opening a FIFO would stop the server
// thread until someone opens the other end. blob_save does not follow a
// symlink in the last component of the path (-2), so that a link planted under
// an expected file name in a shared directory cannot redirect the server's
// write to one of its own files, and creates new files readable by the
// server's user only (0600 before the umask). Writes go straight to the file
// descriptor, so the count is what the system took: a short count means the
// file is incomplete.
#include "file_functions/blob_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "udf/frame.h"
#include "udf/registry.h"

namespace fileudf {
void* (*segment_buffer_alloc)(std::size_t) = &std::malloc;
}

namespace {

constexpr std::size_t kLoadSegment = 4096;
constexpr std::size_t kMaxSegment = 65535;

// An open descriptor of a regular file, or -1.
int open_regular(const char* path, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = ::open(path, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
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

UDF_EXPORT ISC_LONG* blob_save(const char* path, BLOBCALLBACK blob) {
    if (!path || !blob->blob_handle) return nullptr;
    auto* result = udf::result_new<ISC_LONG>();
    if (!result) return nullptr;
    const int fd = open_regular(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        *result = -2;
        return result;
    }
    // Reads ask for the low 16 bits of blob_max_segment; a record that
    // announces 0 there gets full-size reads, so that the copy advances.
    std::size_t size = static_cast<ISC_USHORT>(blob->blob_max_segment);
    if (size == 0) size = kMaxSegment;
    auto* buf = static_cast<unsigned char*>(fileudf::segment_buffer_alloc(size));
    if (!buf) {
        ::close(fd);
        *result = -1;
        return result;
    }
    unsigned long long count = 0;
    ISC_USHORT len = 0;
    while (blob->blob_get_segment(blob->blob_handle, buf, static_cast<ISC_USHORT>(size), &len)) {
        const std::size_t want = std::min<std::size_t>(len, size);
        const std::size_t wrote = write_all(fd, buf, want);
        count += wrote;
        if (wrote < want) break;  // disk full or I/O error: the count tells
    }
    std::free(buf);
    // A failing close may mean that buffered data never reached the file.
    if (::close(fd) != 0 && errno != EINTR) count = 0;
    *result = static_cast<ISC_LONG>(std::min<unsigned long long>(count, INT_MAX));
    return result;
}

UDF_EXPORT BLOBCALLBACK blob_load(const char* path, BLOBCALLBACK out) {
    if (!out->blob_handle || !path) return out;
    const int fd = open_regular(path, O_RDONLY);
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
    UDF_FUNCTION(blob_save, ret(Type::Integer), {cstring(kPath, Charset::None), blob()})
        .not_deterministic()
        .smoke({"'/nonexistent-dir/udf-smoke'", "CAST('abc' AS BLOB SUB_TYPE TEXT)"})
        .doc("Writes the BLOB's bytes to the plain file at the path on the server machine (created with mode 0600, "
             "or truncated) and answers the number of bytes written; -2 when the file cannot be opened for "
             "writing (a missing directory, not a plain file, a symlink as the last component), -1 without memory.")
        .example("blob_save('/nonexistent-dir/udf-example', CAST('abc' AS BLOB))", "-2")
        .example("blob_save('/', CAST('abc' AS BLOB))", "-2"),
    UDF_FUNCTION(blob_load, ret_parameter(2), {cstring(kPath, Charset::None), blob()})
        .not_deterministic()
        .smoke({"'/nonexistent-dir/udf-smoke'"})
        .null_is_value()
        .doc("A BLOB of the bytes of the plain file at the path on the server machine, unchanged; an empty BLOB "
             "(not NULL) when the path is NULL or the file cannot be read or is not a plain file.")
        .example("blob_load('/nonexistent-dir/udf-example')", "(empty)")
        .example("blob_load('/') IS NULL", "false"))
