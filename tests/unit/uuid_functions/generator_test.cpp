// The UUID generator: version and variant bits, timestamps that never repeat
// within a process (also across threads and at more than one UUID per clock
// tick), one clock sequence per process (stepped on through the state file),
// the random node, and the state file's safe handling.
#include "uuid_functions/generator.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "uuid_fixture.h"
#include "uuid_functions/sysdep.h"

namespace {

// Puts the 60-bit timestamp back together: 12 bits from the high field without its version, then
// 16, then 32. The casts come before the shifts because the fields are too narrow to be shifted
// that far.
std::uint64_t timestamp_of(const uuid_record& u) {
    return (static_cast<std::uint64_t>(u.time_hi_and_version & 0x0FFF) << 48) |
           (static_cast<std::uint64_t>(u.time_mid) << 32) | u.time_low;
}

// The 14 bits of clock sequence that a UUID shows; the mask drops the two variant bits.
std::uint16_t seq_of(const uuid_record& u) {
    return static_cast<std::uint16_t>(((u.clock_seq_hi_and_reserved & 0x3F) << 8) | u.clock_seq_low);
}

// The raw bytes of the record, so that whole UUIDs can be compared and kept in a set.
std::string key(const uuid_record& u) { return std::string(reinterpret_cast<const char*>(&u), sizeof u); }

std::string read_bytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// Writes in place and follows a link at the path, which is how the tests plant content before the
// generator looks at it.
void write_bytes(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << bytes;
}

// The bytes of a state file as an earlier process would have left them, used to plant a chosen
// time, node and sequence.
std::string state_bytes(std::uint64_t ts, const unsigned char node[6], std::uint16_t seq) {
    uuidsys::StateRecord r;
    r.timestamp = ts;
    std::memcpy(r.node, node, 6);
    r.clock_seq = seq;
    unsigned char b[uuidsys::kStateSize];
    uuidsys::encode_state(r, b);
    return std::string(reinterpret_cast<char*>(b), sizeof b);
}

class Generator : public uuidfix::PrivateTmp {};

// The top four bits of the high time field hold the version, 1 or 4, and the top two bits of the
// sequence field are binary 10. b is made with flag 1, which asks for the random node, and that
// node has the top bit of its first byte set.
TEST_F(Generator, VersionAndVariantBits) {
    for (int i = 0; i < 1000; ++i) {
        uuid_record a, b, c;
        EXPECT_EQ(uuid_create_v1(&a, 0), 1);
        EXPECT_EQ(uuid_create_v1(&b, 1), 1);
        EXPECT_EQ(uuid_create_v4(&c), 1);
        for (const auto& u : {a, b}) {
            ASSERT_EQ(u.time_hi_and_version & 0xF000, 0x1000);
            ASSERT_EQ(u.clock_seq_hi_and_reserved & 0xC0, 0x80);
        }
        ASSERT_EQ(c.time_hi_and_version & 0xF000, 0x4000);
        ASSERT_EQ(c.clock_seq_hi_and_reserved & 0xC0, 0x80);
        ASSERT_TRUE(b.node[0] & 0x80);
    }
}

TEST_F(Generator, TimestampsStrictlyIncreaseAndFollowTheClock) {
    // Far more UUIDs than clock ticks: each timestamp is above the last, one
    // clock sequence serves them all, and none runs ahead of the clock by
    // more than 1024 intervals.
    uuid_record prev;
    uuid_create_v1(&prev, 0);
    int steps_of_one = 0;
    // The flag alternates between the interface's node and the random one, so both kinds must draw
    // on the same run of timestamps.
    for (int i = 0; i < 200000; ++i) {
        uuid_record u;
        uuid_create_v1(&u, i & 1);
        std::uint64_t now;
        // Read after the UUID was made, so the bound below is taken against a clock that has had
        // time to move on.
        get_system_time(&now);
        const std::uint64_t t = timestamp_of(u);
        ASSERT_GT(t, timestamp_of(prev));
        ASSERT_LE(t, now + 1024);
        ASSERT_EQ(seq_of(u), seq_of(prev));
        // A step of exactly one is what a UUID gets when the clock has not moved since the last
        // one.
        steps_of_one += t == timestamp_of(prev) + 1;
        prev = u;
    }
    EXPECT_GT(steps_of_one, 0);  // several UUIDs shared a clock reading
}

// 8 threads make 50,000 UUIDs each, by turns version 1 with flag 0, version 1 with flag 1, and
// version 4. Timestamps must rise within a thread and be unique across all of them; the order
// between threads is left open.
TEST_F(Generator, ThreadsNeverShareATimestamp) {
    constexpr int kThreads = 8, kEach = 50000;
    std::vector<std::vector<uuid_record>> got(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // The outer vector has its full size before the first thread starts, and each thread
            // touches only its own element, so no lock is needed.
            got[t].resize(kEach);
            for (int i = 0; i < kEach; ++i) {
                if (i % 3 == 2) uuid_create_v4(&got[t][i]);
                else uuid_create_v1(&got[t][i], i % 3);
            }
        });
    for (auto& th : threads) th.join();
    std::set<std::string> all;
    std::set<std::uint64_t> v1_times;
    for (const auto& v : got) {
        std::uint64_t last = 0;
        for (const auto& u : v) {
            // Covers both versions, the random UUIDs included.
            ASSERT_TRUE(all.insert(key(u)).second);
            if ((u.time_hi_and_version >> 12) == 1) {
                ASSERT_GT(timestamp_of(u), last);
                last = timestamp_of(u);
                ASSERT_TRUE(v1_times.insert(last).second);
            }
        }
    }
}

TEST_F(Generator, RandomNodeIsSettledOnce) {
    unsigned char a[6], b[6];
    get_ieee_node_identifier(a, 1);
    get_ieee_node_identifier(b, 1);
    EXPECT_EQ(std::memcmp(a, b, 6), 0);
    EXPECT_TRUE(a[0] & 0x80);
    // Passing true makes the process forget its random node too, so the next call draws a new one.
    uuidgen::reset_process_state(true);
    get_ieee_node_identifier(b, 1);
    EXPECT_NE(std::memcmp(a, b, 6), 0);  // 47 random bits from the kernel
}

// When the interface has no address, flag 0 falls back to the random node. It must be the same one
// that flag 1 uses, not a second draw.
TEST_F(Generator, NoInterfaceMeansOneRandomNode) {
    // Set before the reset, so that the next UUID settles its node with this name in place.
    uuidgen::node_interface = "nonexistent9";
    uuidgen::reset_process_state(true);
    uuid_record mac, rnd;
    uuid_create_v1(&mac, 0);
    uuid_create_v1(&rnd, 1);
    EXPECT_EQ(std::memcmp(mac.node, rnd.node, 6), 0);
    EXPECT_TRUE(mac.node[0] & 0x80);
    unsigned char n[6];
    EXPECT_EQ(uuidsys::mac_address_of("nonexistent9", n), -1);
}

TEST_F(Generator, InterfaceAddress) {
    unsigned char a[6], b[6];
    // A machine without this interface has nothing to compare, so the test is skipped there.
    if (get_mac_address(a) != 0) GTEST_SKIP() << "no eth0 here";
    get_ieee_node_identifier(b, 0);
    EXPECT_EQ(std::memcmp(a, b, 6), 0);  // used unchanged, whatever its first bit
}

// With 122 random bits per UUID, a repeat among 100,000 would point to random bits being used
// twice, not to chance.
TEST_F(Generator, Version4BitsDiffer) {
    std::set<std::string> seen;
    for (int i = 0; i < 100000; ++i) {
        uuid_record u;
        uuid_create_v4(&u);
        ASSERT_TRUE(seen.insert(key(u)).second);
    }
}

TEST_F(Generator, ForkedChildTakesItsOwnClockSequenceAndRandomBits) {
    uuid_record parent_v1, parent_v4;
    // Both kinds are made before the fork, so the child inherits a settled clock sequence and
    // random bits already drawn. It has to drop both.
    uuid_create_v1(&parent_v1, 0);
    uuid_create_v4(&parent_v4);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        uuid_record r[2];
        uuid_create_v1(&r[0], 0);
        uuid_create_v4(&r[1]);
        // The child reports through the pipe, since a failed expectation in it would not reach the
        // parent's results. The two records are small enough for the pipe to take them before the
        // parent reads.
        const bool ok = write(fds[1], r, sizeof r) == static_cast<ssize_t>(sizeof r);
        // Leaves without running the test program's exit handlers or going on with the remaining
        // tests.
        _exit(ok ? 0 : 1);
    }
    // With the parent's write end still open, a child that died before writing would leave the
    // read below waiting forever.
    close(fds[1]);
    uuid_record child[2];
    ASSERT_EQ(read(fds[0], child, sizeof child), static_cast<ssize_t>(sizeof child));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_EQ(status, 0);
    // The child found the parent's sequence in the state file and went one further. The mask lets
    // 0x3FFF be followed by 0.
    EXPECT_EQ(seq_of(child[0]), static_cast<std::uint16_t>(seq_of(parent_v1) + 1) & 0x3FFF);
    uuid_record next;
    uuid_create_v4(&next);
    EXPECT_NE(key(child[1]), key(next));  // the parent's unused pool is not the child's
}

// true_random() gives the low 16 bits of the next rand() value, so after the same srand() it must
// repeat what rand() gave. The first call has to come before that, or its own seeding would
// replace the 77.
TEST(TrueRandom, IsTheProcessWideRandSequence) {
    true_random();  // seeds at the first call only
    std::srand(77);
    const int a = std::rand() & 0xFFFF, b = std::rand() & 0xFFFF;
    std::srand(77);
    EXPECT_EQ(true_random(), a);
    EXPECT_EQ(true_random(), b);
}

// ---- the state file ----

TEST_F(Generator, FirstUuidWritesTheStateFile) {
    uuid_record u;
    uuid_create_v1(&u, 0);
    struct stat st;
    // lstat, so that a link at the path would be seen as a link and not as its target.
    ASSERT_EQ(lstat(state_path().c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 16);
    const std::string b = read_bytes(state_path());
    const auto r = uuidsys::decode_state(reinterpret_cast<const unsigned char*>(b.data()));
    EXPECT_EQ(r.timestamp, timestamp_of(u));
    EXPECT_EQ(std::memcmp(r.node, u.node, 6), 0);
    // The file holds 16 bits of sequence, the UUID only the low 14.
    EXPECT_EQ(r.clock_seq & 0x3FFF, seq_of(u));
    EXPECT_EQ(r.clock_seq, uuidgen::process_clock_seq());
    // Nothing else is left beside it.
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir_)) files += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1);
}

// The sequence steps on by one whatever the stored time or node says; the planted node is a
// foreign one throughout. The times are one second before the clock, one hour after it, and equal
// to it.
TEST_F(Generator, EveryProcessStepsTheStoredSequenceOn) {
    const unsigned char other_node[6] = {1, 2, 3, 4, 5, 6};
    std::uint64_t now;
    get_system_time(&now);
    const struct {
        std::uint64_t ts;
        std::uint16_t stored, expected;
    } cases[] = {
        {now - 10000000, 100, 101},
        {now + 36000000000ull, 200, 201},  // stored time later than the clock
        {now, 65535, 0},
        {now, 0x3FFF, 0x4000},  // all 16 bits are kept; the UUID shows the low 14
    };
    for (const auto& c : cases) {
        write_bytes(state_path(), state_bytes(c.ts, other_node, c.stored));
        // Stands in for the start of a new process: the next UUID reads the state file again, so
        // the planted record has to be in place by then.
        uuidgen::reset_process_state(false);
        uuid_record u;
        uuid_create_v1(&u, 0);
        EXPECT_EQ(uuidgen::process_clock_seq(), c.expected);
        // Stored 0x3FFF becomes 0x4000 in the process, which the UUID shows as 0.
        EXPECT_EQ(seq_of(u), c.expected & 0x3FFF);
    }
    // Three processes in a row: three sequences.
    std::set<std::uint16_t> seqs;
    for (int i = 0; i < 3; ++i) {
        uuidgen::reset_process_state(false);
        uuid_record u;
        uuid_create_v1(&u, i & 1);
        seqs.insert(uuidgen::process_clock_seq());
    }
    EXPECT_EQ(seqs.size(), 3u);
}

TEST_F(Generator, StateIsReplacedNotOverwritten) {
    // A second name for the old file keeps the old record: the new one went
    // to a new file renamed over the path.
    const unsigned char node[6] = {1, 2, 3, 4, 5, 6};
    const std::string old = state_bytes(1, node, 7);
    write_bytes(state_path(), old);
    // A hard link shares the old file's content. Writing in place would change what is read
    // through the second name, renaming a new file over the path does not.
    ASSERT_EQ(link(state_path().c_str(), (dir_ + "/second-name").c_str()), 0);
    uuid_record u;
    uuid_create_v1(&u, 0);
    // The old record was still used: its 7 was stepped on to 8.
    EXPECT_EQ(uuidgen::process_clock_seq(), 8);
    EXPECT_EQ(read_bytes(dir_ + "/second-name"), old);
    EXPECT_NE(read_bytes(state_path()), old);
}

// Whatever stands at the path and is not our own regular file of 16 bytes is
// neither read nor written; the UUIDs come all the same.
class StateFileRefused : public Generator {
protected:
    // Call it once the obstacle is in place. It makes two UUIDs, runs the caller's check that the
    // obstacle is untouched, then looks for temporary files left in the directory.
    void expect_left_alone(const std::function<void()>& check) {
        uuid_record a, b;
        ASSERT_EQ(uuid_create_v1(&a, 0), 1);
        ASSERT_EQ(uuid_create_v1(&b, 0), 1);
        EXPECT_GT(timestamp_of(b), timestamp_of(a));
        check();
        // rfind with position 0 matches only at the start of the name. "uuid.state" itself lacks
        // the final dot and is not counted.
        for (const auto& e : std::filesystem::directory_iterator(dir_))
            EXPECT_EQ(e.path().filename().string().rfind("uuid.state.", 0), std::string::npos) << e.path();
    }
};

TEST_F(StateFileRefused, PlantedSymlink) {
    const std::string target = dir_ + "/server-file";
    const unsigned char node[6] = {1, 2, 3, 4, 5, 6};
    // With well-formed content behind the link, being a link is the only reason left to refuse it.
    const std::string content = state_bytes(1, node, 41);  // would be a valid state
    write_bytes(target, content);
    ASSERT_EQ(symlink(target.c_str(), state_path().c_str()), 0);
    expect_left_alone([&] {
        EXPECT_EQ(read_bytes(target), content);
        struct stat st;
        ASSERT_EQ(lstat(state_path().c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode));
    });
    // A dangling link is not followed to create its target either.
    ASSERT_EQ(unlink(target.c_str()), 0);
    // Makes the generator look at the path afresh, now that the link leads nowhere.
    uuidgen::reset_process_state(false);
    expect_left_alone([&] { EXPECT_FALSE(std::filesystem::exists(target)); });
}

TEST_F(StateFileRefused, Directory) {
    ASSERT_EQ(mkdir(state_path().c_str(), 0700), 0);
    expect_left_alone([&] { EXPECT_TRUE(std::filesystem::is_directory(state_path())); });
}

// Opening a FIFO to read normally blocks until someone opens it to write, and nobody does here.
TEST_F(StateFileRefused, Fifo) {
    ASSERT_EQ(mkfifo(state_path().c_str(), 0600), 0);
    expect_left_alone([&] {  // and does not hang on it
        struct stat st;
        ASSERT_EQ(lstat(state_path().c_str(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
    });
}

TEST_F(StateFileRefused, FileOfAnotherUser) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give a file away";
    const passwd* nobody = getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    const unsigned char node[6] = {1, 2, 3, 4, 5, 6};
    // A valid record in a regular file, so only the owner speaks against it.
    const std::string content = state_bytes(1, node, 500);
    write_bytes(state_path(), content);
    ASSERT_EQ(chown(state_path().c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    expect_left_alone([&] {
        EXPECT_EQ(read_bytes(state_path()), content);
        struct stat st;
        ASSERT_EQ(stat(state_path().c_str(), &st), 0);
        // A new file renamed over the path would belong to the user running the test.
        EXPECT_EQ(st.st_uid, nobody->pw_uid);
    });
}

// Unlike the obstacles above, a regular file of our own with the wrong size is replaced. The
// length 3 is given because the bytes contain zeros, at which a plain C string would end.
TEST_F(Generator, ShortFileIsNoStateAndIsReplaced) {
    write_bytes(state_path(), std::string("\x07\x00\x00", 3));
    uuid_record u;
    uuid_create_v1(&u, 0);
    EXPECT_EQ(std::filesystem::file_size(state_path()), 16u);
    const std::string b = read_bytes(state_path());
    EXPECT_EQ(uuidsys::decode_state(reinterpret_cast<const unsigned char*>(b.data())).clock_seq,
              uuidgen::process_clock_seq());
}

// TMP is asked first, then TEMP, then /tmp is used; each step changes one variable and asks again,
// so the path is worked out at every call.
TEST_F(Generator, StateFilePath) {
    EXPECT_EQ(uuidsys::state_file_path(), state_path());
    setenv("TEMP", "/some/temp", 1);
    EXPECT_EQ(uuidsys::state_file_path(), state_path());  // TMP first
    unsetenv("TMP");
    EXPECT_EQ(uuidsys::state_file_path(), "/some/temp/uuid.state");
    setenv("TMP", "", 1);  // empty counts as unset
    EXPECT_EQ(uuidsys::state_file_path(), "/some/temp/uuid.state");
    unsetenv("TEMP");
    EXPECT_EQ(uuidsys::state_file_path(), "/tmp/uuid.state");
    setenv("TEMP", "", 1);
    EXPECT_EQ(uuidsys::state_file_path(), "/tmp/uuid.state");
}

// Without a place for the state file, the process still keeps one clock sequence and rising
// timestamps in memory, and it does not create the directory.
TEST_F(Generator, MissingDirectory) {
    const std::string missing = dir_ + "/no/such/dir";
    setenv("TMP", missing.c_str(), 1);
    uuid_record a, b;
    EXPECT_EQ(uuid_create_v1(&a, 0), 1);
    EXPECT_EQ(uuid_create_v1(&b, 0), 1);
    EXPECT_GT(timestamp_of(b), timestamp_of(a));
    EXPECT_EQ(seq_of(a), seq_of(b));
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/no"));
}

TEST_F(Generator, UnwritableDirectory) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes anywhere";
    // The directory can still be listed and entered, but no file can be created in it. Root is not
    // held back by this, hence the skip.
    ASSERT_EQ(chmod(dir_.c_str(), 0500), 0);
    uuid_record u;
    EXPECT_EQ(uuid_create_v1(&u, 0), 1);
    EXPECT_FALSE(std::filesystem::exists(state_path()));
}

}  // namespace
