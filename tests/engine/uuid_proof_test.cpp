// Generated UUIDs never repeat: drawn through the engine by several processes
// that share one state file, and (as its own mode, run by the server test) by
// 16 connections to one real server at once.
//
// Every UUID is checked for its form (36 lower-case hex digits and hyphens,
// the version digit, the variant bits, the random node's bit 0x80), the
// version-1 timestamps of one process for rising strictly and lying within
// seconds of the clock, and all of them together for duplicates.
//
// Modes (environment):
//   (none)                 the GoogleTest suite
//   UUID_PROOF_CHILD=file  one embedded process: draw UUID_PROOF_ROWS rows, write the records to file
//   UUID_PROOF_SERVER=1     16 connections to FB_SERVER_ADDRESS (host/port) drawing UUID_PROOF_TOTAL UUIDs in all
//                          (default 10,000,000), user and password from ISC_USER/ISC_PASSWORD
#include <spawn.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "fbdb.h"

extern char** environ;

namespace {

using Uuid = std::array<unsigned char, 16>;
constexpr std::uint64_t kEpochOffset = 0x01B21DD213814000ULL;
constexpr std::uint64_t kSlack = 5 * 10000000ULL;  // five seconds in 100-ns units
constexpr int kChunk = 10000;                      // rows per statement

std::uint64_t now_uuid_time() {
    timeval tv;
    gettimeofday(&tv, nullptr);
    return static_cast<std::uint64_t>(tv.tv_sec) * 10000000ULL + static_cast<std::uint64_t>(tv.tv_usec) * 10 +
           kEpochOffset;
}

int hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The 16 bytes of a canonical text in text order; throws on any fault of form.
Uuid parse(const std::string& s, char version) {
    if (s.size() != 36) throw std::runtime_error("not 36 characters: " + s);
    Uuid u{};
    int k = 0;
    for (int i = 0; i < 36; ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (s[i] != '-') throw std::runtime_error("hyphen missing: " + s);
            continue;
        }
        const int h = hex(s[i]);
        if (h < 0) throw std::runtime_error("not lower-case hex: " + s);
        u[k / 2] = static_cast<unsigned char>(u[k / 2] | (h << (k % 2 ? 0 : 4)));
        ++k;
    }
    if (s[14] != version) throw std::runtime_error(std::string("not version ") + version + ": " + s);
    if ((u[8] & 0xC0) != 0x80) throw std::runtime_error("variant bits not 10: " + s);
    return u;
}

std::uint64_t timestamp(const Uuid& u) {
    return (static_cast<std::uint64_t>(u[6] & 0x0F) << 56) | (static_cast<std::uint64_t>(u[7]) << 48) |
           (static_cast<std::uint64_t>(u[4]) << 40) | (static_cast<std::uint64_t>(u[5]) << 32) |
           (static_cast<std::uint64_t>(u[0]) << 24) | (static_cast<std::uint64_t>(u[1]) << 16) |
           (static_cast<std::uint64_t>(u[2]) << 8) | u[3];
}

std::uint16_t clock_seq(const Uuid& u) { return static_cast<std::uint16_t>(((u[8] & 0x3F) << 8) | u[9]); }

// What one caller (a connection of the server, an embedded process) drew.
struct Drawn {
    std::vector<Uuid> uuids;
    std::set<std::uint16_t> mac_seqs;  // clock sequences of the 'mac' UUIDs
    std::uint64_t v1_count = 0;
};

// rows rows of uuid1mac(), uuid1rand(), uuid4() over one connection, checked
// as they come: form, version, the random node's bit, timestamps rising
// strictly per column and within seconds of the clock.
void draw(fb::Connection& c, std::uint64_t rows, Drawn& out) {
    std::uint64_t last[2] = {0, 0};
    while (rows > 0) {
        const std::uint64_t n = std::min<std::uint64_t>(rows, kChunk);
        const std::uint64_t before = now_uuid_time();
        const auto result = c.query("SELECT FIRST " + std::to_string(n) +
                                    " uuid1mac(), uuid1rand(), uuid4() FROM RDB$TYPES a, RDB$TYPES b, RDB$TYPES c");
        const std::uint64_t after = now_uuid_time();
        if (result.size() != n) throw std::runtime_error("short result");
        for (const auto& row : result) {
            for (int col = 0; col < 2; ++col) {
                const Uuid u = parse(row[col].text, '1');
                const std::uint64_t t = timestamp(u);
                if (t <= last[col]) throw std::runtime_error("timestamp not rising: " + row[col].text);
                if (t + kSlack < before || t > after + kSlack)
                    throw std::runtime_error("timestamp far from the clock: " + row[col].text);
                if (col == 1 && !(u[10] & 0x80)) throw std::runtime_error("random node without 0x80: " + row[col].text);
                if (col == 0) out.mac_seqs.insert(clock_seq(u));
                last[col] = t;
                out.uuids.push_back(u);
                ++out.v1_count;
            }
            out.uuids.push_back(parse(row[2].text, '4'));
        }
        rows -= n;
    }
}

// The number of UUIDs that occur more than once.
std::size_t duplicates(std::vector<Uuid>& all) {
    std::sort(all.begin(), all.end());
    std::size_t d = 0;
    for (std::size_t i = 1; i < all.size(); ++i) d += all[i] == all[i - 1];
    return d;
}

std::uint64_t env_number(const char* name, std::uint64_t fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtoull(v, nullptr, 10) : fallback;
}

// ---- one embedded process of the test below ----
int run_child(const char* out_file) {
    try {
        fb::use_private_root();
        fb::TestDatabase db(fb::library_scripts(fb::Binding::Legacy));
        Drawn d;
        draw(db.conn(), env_number("UUID_PROOF_ROWS", 20000), d);
        if (d.mac_seqs.size() != 1) throw std::runtime_error("more than one clock sequence in one process");
        std::ofstream f(out_file, std::ios::binary);
        const std::uint16_t seq = *d.mac_seqs.begin();
        f.write(reinterpret_cast<const char*>(&seq), sizeof seq);
        f.write(reinterpret_cast<const char*>(d.uuids.data()), static_cast<std::streamsize>(d.uuids.size() * 16));
        return f ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "child " << getpid() << ": " << e.what() << "\n";
        return 1;
    }
}

// ---- the server proof ----
int run_server(const char* server) {
    const std::uint64_t total = env_number("UUID_PROOF_TOTAL", 10000000);
    constexpr int kConnections = 16;
    try {
        fb::ConnectOptions o;
        o.server = server;
        o.user = std::getenv("ISC_USER") ? std::getenv("ISC_USER") : "";
        o.password = std::getenv("ISC_PASSWORD") ? std::getenv("ISC_PASSWORD") : "";
        fb::TestDatabase db(fb::library_scripts(fb::Binding::Legacy), o);
        std::vector<fb::Connection> conns;
        for (int i = 0; i < kConnections; ++i) conns.push_back(db.attach());
        const std::uint64_t rows_each = (total + 3 * kConnections - 1) / (3 * kConnections);
        std::vector<Drawn> drawn(kConnections);
        std::vector<std::string> errors(kConnections);
        const auto start = std::chrono::steady_clock::now();
        std::vector<std::thread> threads;
        for (int i = 0; i < kConnections; ++i)
            threads.emplace_back([&, i] {
                try {
                    draw(conns[i], rows_each, drawn[i]);
                } catch (const std::exception& e) {
                    errors[i] = e.what();
                }
            });
        for (auto& t : threads) t.join();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        for (const auto& e : errors)
            if (!e.empty()) throw std::runtime_error(e);
        std::vector<Uuid> all;
        std::vector<std::uint64_t> v1_times;
        for (auto& d : drawn) {
            for (const auto& u : d.uuids)
                if ((u[6] >> 4) == 1) v1_times.push_back(timestamp(u));
            all.insert(all.end(), d.uuids.begin(), d.uuids.end());
            d.uuids = {};
        }
        const std::size_t n = all.size();
        const std::size_t dup = duplicates(all);
        // One server process: no two version-1 UUIDs share a timestamp.
        std::sort(v1_times.begin(), v1_times.end());
        const std::size_t same_time =
            v1_times.size() - static_cast<std::size_t>(std::unique(v1_times.begin(), v1_times.end()) - v1_times.begin());
        std::printf(
            "%d connections, %zu UUIDs (uuid1mac, uuid1rand, uuid4 per row) in %.1f s: %.0f per second; "
            "%zu duplicates, %zu version-1 timestamps issued twice\n",
            kConnections, n, seconds, static_cast<double>(n) / seconds, dup, same_time);
        return dup == 0 && same_time == 0 ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "uuid server proof: %s\n", e.what());
        return 1;
    }
}

// ---- the embedded proof: 8 processes, one TMP ----
TEST(UuidProof, EightEmbeddedProcessesSharingOneStateFile) {
    fb::use_private_root();
    fb::TempDir shared("uuidtmp");
    constexpr int kProcesses = 8;
    const std::uint64_t rows = env_number("UUID_PROOF_ROWS", 20000);
    std::vector<pid_t> pids;
    std::vector<std::string> outs;
    for (int i = 0; i < kProcesses; ++i) {
        outs.push_back(shared.path() + "/drawn." + std::to_string(i));
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "TMP=", 4) != 0 && std::strncmp(*e, "TEMP=", 5) != 0) env.emplace_back(*e);
        env.push_back("TMP=" + shared.path());
        env.push_back("UUID_PROOF_CHILD=" + outs.back());
        env.push_back("UUID_PROOF_ROWS=" + std::to_string(rows));
        std::vector<char*> envp;
        for (auto& s : env) envp.push_back(s.data());
        envp.push_back(nullptr);
        char self[] = "/proc/self/exe";
        char* argv[] = {self, nullptr};
        pid_t pid;
        ASSERT_EQ(posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv, envp.data()), 0);
        pids.push_back(pid);
    }
    for (pid_t p : pids) {
        int status = 0;
        ASSERT_EQ(waitpid(p, &status, 0), p);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child " << p << " failed";
    }
    std::vector<Uuid> all;
    std::set<std::uint16_t> seqs;
    for (const auto& out : outs) {
        std::ifstream f(out, std::ios::binary);
        std::uint16_t seq = 0;
        f.read(reinterpret_cast<char*>(&seq), sizeof seq);
        seqs.insert(seq);
        Uuid u;
        std::size_t n = 0;
        while (f.read(reinterpret_cast<char*>(u.data()), 16)) {
            all.push_back(u);
            ++n;
        }
        EXPECT_EQ(n, rows * 3) << out;
    }
    // Every process took a clock sequence of its own.
    EXPECT_EQ(seqs.size(), static_cast<std::size_t>(kProcesses));
    EXPECT_EQ(all.size(), rows * 3 * kProcesses);
    EXPECT_EQ(duplicates(all), 0u);
    struct stat st;
    ASSERT_EQ(lstat((shared.path() + "/uuid.state").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 16);
}

}  // namespace

int main(int argc, char** argv) {
    if (const char* out = std::getenv("UUID_PROOF_CHILD")) return run_child(out);
    if (std::getenv("UUID_PROOF_SERVER")) {
        const char* server = std::getenv("FB_SERVER_ADDRESS");
        return run_server(server ? server : "localhost");
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
