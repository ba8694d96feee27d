// Platform services of the UUID generator: the clock, the kernel's random
// source, the system-information seed, the hardware address of a network
// interface, and the state file in the temporary directory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "udf/frame.h"

// 100-nanosecond intervals between 1582-10-15 and 1970-01-01 (UTC).
inline constexpr std::uint64_t kUuidEpochOffset = 0x01B21DD213814000ULL;

// The wall clock as a UUID timestamp: 100-ns intervals since 1582-10-15,
// read with microsecond resolution (every reading is a multiple of 10).
UDF_EXPORT void get_system_time(std::uint64_t* uuid_time);

// 16 bytes: the MD5 digest of the system statistics, the time of day and the
// host name. Not secret and not unpredictable; the generator draws its random
// bits from the kernel and uses this only when the kernel has none to give.
UDF_EXPORT void get_random_info(unsigned char seed[16]);

// The hardware address of the interface "eth0": 0, or -1 when there is no
// such interface or the query fails.
UDF_EXPORT int get_mac_address(unsigned char node[6]);

namespace uuidsys {

// The same query for any interface name.
int mac_address_of(const char* interface_name, unsigned char node[6]);

// n bytes from the kernel's random source (getrandom, else /dev/urandom);
// should both fail, bytes mixed from the clock, the process and the
// system-information seed.
void random_bytes(void* out, std::size_t n);

// The state file's record: the timestamp, node and clock sequence of the
// last saved version-1 UUID (16 bytes, little-endian numbers).
struct StateRecord {
    std::uint64_t timestamp = 0;
    unsigned char node[6] = {};
    std::uint16_t clock_seq = 0;
};
inline constexpr std::size_t kStateSize = 16;
void encode_state(const StateRecord& r, unsigned char out[kStateSize]);
StateRecord decode_state(const unsigned char in[kStateSize]);

// "<dir>/uuid.state", dir from TMP, else TEMP, else /tmp (an empty value
// counts as unset).
std::string state_file_path();

// The state file held under an exclusive lock (flock) from open to close.
// The file is opened without following a symlink and must be a regular file
// owned by this process's user; a missing file is created with mode 0600.
class LockedStateFile {
public:
    enum class Status {
        Usable,      // locked; record() tells whether it holds a state
        Refused,     // something other than our own regular file is there
        Unavailable  // no such directory, no permission, or no path
    };
    explicit LockedStateFile(const std::string& path);
    ~LockedStateFile();
    LockedStateFile(const LockedStateFile&) = delete;
    LockedStateFile& operator=(const LockedStateFile&) = delete;

    Status status() const { return status_; }
    // The stored record, when the file is exactly 16 bytes long.
    bool record(StateRecord* out) const;
    // Writes the record to a new file beside the old one (mode 0600) and
    // renames it over the old one: a reader sees the old or the new record,
    // never a part of one. false when it could not be written.
    bool replace(const StateRecord& r);

private:
    std::string path_;
    int fd_ = -1;
    Status status_ = Status::Unavailable;
    bool have_record_ = false;
    StateRecord record_;
};

}  // namespace uuidsys
