// Platform services of the UUID generator (Linux).
#include "uuid_functions/sysdep.h"

#include <fcntl.h>
#include <net/if.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysinfo.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "shared/md5.h"
#include "udf/registry.h"

// Gathers what the generator needs from Linux: clock readings, random bytes, an interface address
// and the saved state. Random bytes fall through three sources in order: the getrandom system
// call, /dev/urandom, then MD5 digests over the seed from get_random_info, the clock, the process
// id and a counter. A LockedStateFile locks and reads in its constructor, answers record() from
// memory and unlocks in its destructor, so reading, stepping and replacing form one exclusive
// turn. replace() belongs last in that turn: after its rename the lock sits on the old inode, and
// another process can lock the new file at once.
UDF_EXPORT void get_system_time(std::uint64_t* uuid_time) {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    *uuid_time = static_cast<std::uint64_t>(tv.tv_sec) * 10000000ULL + static_cast<std::uint64_t>(tv.tv_usec) * 10ULL +
                 kUuidEpochOffset;
}

UDF_EXPORT void get_random_info(unsigned char seed[16]) {
    // The digest covers the whole struct, padding included, so the struct has to be cleared before
    // its fields are filled.
    struct {
        struct sysinfo s;
        timeval t;
        char hostname[257];
    } r;
    std::memset(&r, 0, sizeof r);  // the host name's unwritten bytes are zero
    sysinfo(&r.s);
    gettimeofday(&r.t, nullptr);
    gethostname(r.hostname, 256);
    md5(&r, static_cast<std::uint32_t>(sizeof r), seed);
}

UDF_EXPORT int get_mac_address(unsigned char node[6]) { return uuidsys::mac_address_of("eth0", node); }

namespace uuidsys {

int mac_address_of(const char* interface_name, unsigned char node[6]) {
    // The socket is never connected; it merely gives the ioctl a descriptor to work on.
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return -1;
    ifreq req;
    std::memset(&req, 0, sizeof req);
    // Copying at most IFNAMSIZ - 1 bytes into the zeroed request keeps the name terminated; a
    // longer name is cut.
    std::strncpy(req.ifr_name, interface_name, IFNAMSIZ - 1);
    if (ioctl(s, SIOCGIFHWADDR, &req) < 0) {
        close(s);
        return -1;
    }
    // node is written on success alone, so after -1 the caller's bytes are unchanged.
    std::memcpy(node, req.ifr_hwaddr.sa_data, 6);
    close(s);
    return 0;
}

namespace {

// The system call itself, not libc's getrandom(): the library exports an SQL
// function of that name, which a call by name would reach instead.
bool kernel_random(unsigned char* p, std::size_t n) {
    // A call may deliver fewer bytes than asked, so p and n move on by what came. An error other
    // than EINTR leaves the loop with the remainder still in n.
    while (n > 0) {
        const long got = syscall(SYS_getrandom, p, n, 0u);
        if (got < 0) {
            if (errno == EINTR) continue;
            break;
        }
        p += got;
        n -= static_cast<std::size_t>(got);
    }
    if (n == 0) return true;
    // Continues at p, keeping the bytes getrandom already delivered.
    const int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    while (n > 0) {
        const ssize_t got = read(fd, p, n);
        // End of file also ends the loop; retrying on 0 would spin forever.
        if (got <= 0) {
            if (got < 0 && errno == EINTR) continue;
            break;
        }
        p += got;
        n -= static_cast<std::size_t>(got);
    }
    close(fd);
    return n == 0;
}

}  // namespace

void random_bytes(void* out, std::size_t n) {
    auto* p = static_cast<unsigned char*>(out);
    if (kernel_random(p, n)) return;
    // No kernel source at all: digests of the system-information seed, the
    // clock, the process and a counter. Distinct per call, not unpredictable.
    static std::atomic<std::uint64_t> counter{0};
    // Each round yields up to 16 bytes: n = 6 takes the first 6 of one digest, n = 512 takes 32
    // rounds. The counter separates rounds within one microsecond, and the pid separates a forked
    // child that inherited the same counter.
    while (n > 0) {
        struct {
            unsigned char seed[16];
            std::uint64_t now;
            std::uint64_t count;
            pid_t pid;
        } m;
        std::memset(&m, 0, sizeof m);
        get_random_info(m.seed);
        get_system_time(&m.now);
        m.count = counter.fetch_add(1);
        m.pid = getpid();
        unsigned char d[16];
        md5(&m, static_cast<std::uint32_t>(sizeof m), d);
        const std::size_t k = n < 16 ? n : 16;
        std::memcpy(p, d, k);
        p += k;
        n -= k;
    }
}

// Writing byte by byte keeps the file format independent of struct layout and host byte order:
// clock_seq 0x1234 becomes out[14] = 0x34, out[15] = 0x12.
void encode_state(const StateRecord& r, unsigned char out[kStateSize]) {
    for (int i = 0; i < 8; ++i) out[i] = static_cast<unsigned char>(r.timestamp >> (8 * i));
    std::memcpy(out + 8, r.node, 6);
    out[14] = static_cast<unsigned char>(r.clock_seq & 0xFF);
    out[15] = static_cast<unsigned char>(r.clock_seq >> 8);
}

StateRecord decode_state(const unsigned char in[kStateSize]) {
    StateRecord r;
    // Relies on StateRecord starting with timestamp 0. The cast comes before the shift because a
    // byte promoted to int cannot be shifted by up to 56 bits.
    for (int i = 0; i < 8; ++i) r.timestamp |= static_cast<std::uint64_t>(in[i]) << (8 * i);
    std::memcpy(r.node, in + 8, 6);
    r.clock_seq = static_cast<std::uint16_t>(in[14] | (in[15] << 8));
    return r;
}

// The environment is read at each call; processes with different directories use different files
// and so step separate clock sequences.
std::string state_file_path() {
    const char* dir = std::getenv("TMP");
    if (!dir || !*dir) dir = std::getenv("TEMP");
    if (!dir || !*dir) dir = "/tmp";
    return std::string(dir) + "/uuid.state";
}

LockedStateFile::LockedStateFile(const std::string& path) : path_(path) {
    // The file may be replaced by another process between our open and our
    // lock: then the lock is on a file no longer at the path, and we open
    // again.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Read access is enough, since replace() writes a different file. O_NONBLOCK keeps the
        // open from hanging on a FIFO, which the regular-file test below then refuses.
        const int fd = open(path.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        if (fd < 0) {
            status_ = (errno == ELOOP || errno == EISDIR || errno == ENXIO) ? Status::Refused : Status::Unavailable;
            return;
        }
        struct stat opened;
        // Checks the open descriptor, not the path, so the answer holds for the very file that
        // gets locked.
        if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_uid != geteuid()) {
            close(fd);
            status_ = Status::Refused;
            return;
        }
        int rc;
        do rc = flock(fd, LOCK_EX);
        while (rc != 0 && errno == EINTR);
        struct stat at_path;
        if (rc != 0) {
            close(fd);
            status_ = Status::Unavailable;
            return;
        }
        // Example: A holds inode 10 and renames inode 11 over it. B, waiting on 10, gets its lock
        // when A closes, finds 11 at the path and starts over.
        if (lstat(path.c_str(), &at_path) != 0 || at_path.st_dev != opened.st_dev || at_path.st_ino != opened.st_ino) {
            close(fd);
            continue;
        }
        // The size is taken again because the first fstat ran before the wait for the lock. A
        // newly created file has size 0: it is usable but has no record.
        if (fstat(fd, &opened) == 0 && opened.st_size == static_cast<off_t>(kStateSize)) {
            unsigned char b[kStateSize];
            if (pread(fd, b, kStateSize, 0) == static_cast<ssize_t>(kStateSize)) {
                record_ = decode_state(b);
                have_record_ = true;
            }
        }
        // The descriptor is handed to the object here alone; the earlier exits close it
        // themselves, leaving fd_ at -1 for the destructor.
        fd_ = fd;
        status_ = Status::Usable;
        return;
    }
    status_ = Status::Unavailable;
}

LockedStateFile::~LockedStateFile() {
    if (fd_ >= 0) close(fd_);  // releases the lock
}

bool LockedStateFile::record(StateRecord* out) const {
    if (status_ != Status::Usable || !have_record_) return false;
    *out = record_;
    return true;
}

bool LockedStateFile::replace(const StateRecord& r) {
    if (status_ != Status::Usable) return false;
    // mkostemp overwrites the X characters in place and so needs a writable, terminated copy.
    // Keeping the same directory keeps the rename within one file system.
    std::vector<char> name(path_.begin(), path_.end());
    for (const char c : std::string_view(".XXXXXX")) name.push_back(c);
    name.push_back('\0');
    const int fd = mkostemp(name.data(), O_CLOEXEC);  // mode 0600, never an existing name
    if (fd < 0) return false;
    unsigned char b[kStateSize];
    encode_state(r, b);
    bool ok = write(fd, b, kStateSize) == static_cast<ssize_t>(kStateSize);
    // close() stands first so that it runs even after a failed write, and its own error counts as
    // failure too.
    ok = close(fd) == 0 && ok;
    if (ok && rename(name.data(), path_.c_str()) == 0) {
        record_ = r;
        have_record_ = true;
        return true;
    }
    unlink(name.data());
    return false;
}

}  // namespace uuidsys

UDF_REGISTER_INTERNALS("get_system_time", "get_random_info", "get_mac_address")
