// The UUID generator: clock, node, clock sequence and state file of version 1,
// the random bits of version 4.
#include "uuid_functions/generator.h"

#include <pthread.h>

#include <cstdlib>
#include <cstring>

#include "udf/registry.h"
#include "uuid_functions/sysdep.h"

const char* uuidgen::node_interface = "eth0";

namespace {

// How far a timestamp may run ahead of the clock reading it was issued at
// before the generator waits for the clock (the clock ticks in steps of 10).
constexpr std::uint64_t kMaxLead = 1024;
// The state file is saved at most once per ten seconds of timestamps.
constexpr std::uint64_t kSaveInterval = 100000000;

// Everything of version 1 is guarded by one lock; the random pool of
// version 4 by its own.
pthread_mutex_t g_lock = PTHREAD_MUTEX_INITIALIZER;
pthread_mutex_t g_pool_lock = PTHREAD_MUTEX_INITIALIZER;
pthread_mutex_t g_rand_lock = PTHREAD_MUTEX_INITIALIZER;
pthread_once_t g_fork_once = PTHREAD_ONCE_INIT;

struct Generator {
    bool seq_settled = false;  // the process has its clock sequence
    std::uint16_t clock_seq = 0;
    std::uint64_t time_last = 0;    // the last clock reading
    std::uint64_t last_issued = 0;  // the last timestamp issued
    std::uint64_t next_save = 0;    // the state file is saved again at or after this timestamp
    bool real_inited = false;
    bool rand_inited = false;
    unsigned char real_node[6] = {};
    unsigned char rand_node[6] = {};
};
Generator g;

// Random bytes for version 4, drawn from the kernel 512 at a time.
struct Pool {
    unsigned char bytes[512];
    std::size_t used = sizeof bytes;
};
Pool g_pool;

void reset_locked(bool nodes) {
    const Generator fresh;
    if (nodes) {
        g = fresh;
    } else {
        g.seq_settled = fresh.seq_settled;
        g.clock_seq = fresh.clock_seq;
        g.time_last = fresh.time_last;
        g.last_issued = fresh.last_issued;
        g.next_save = fresh.next_save;
    }
}

// A child of fork() is a new process: it must neither reuse the parent's
// clock sequence nor the parent's unused random bytes. The locks are taken
// around the fork so that the child never inherits them held by a thread it
// does not have.
void before_fork() {
    pthread_mutex_lock(&g_lock);
    pthread_mutex_lock(&g_pool_lock);
    pthread_mutex_lock(&g_rand_lock);
}
void after_fork_parent() {
    pthread_mutex_unlock(&g_rand_lock);
    pthread_mutex_unlock(&g_pool_lock);
    pthread_mutex_unlock(&g_lock);
}
void after_fork_child() {
    reset_locked(false);
    g_pool.used = sizeof g_pool.bytes;
    pthread_mutex_unlock(&g_rand_lock);
    pthread_mutex_unlock(&g_pool_lock);
    pthread_mutex_unlock(&g_lock);
}
void register_fork_handlers() { pthread_atfork(before_fork, after_fork_parent, after_fork_child); }

void settle_rand_node() {
    if (g.rand_inited) return;
    uuidsys::random_bytes(g.rand_node, 6);
    g.rand_node[0] |= 0x80;  // marks the random node (read back by uuidversion and uuid1macmac)
    g.rand_inited = true;
}

void node_locked(unsigned char node[6], int random_node) {
    if (random_node) {
        settle_rand_node();
        std::memcpy(node, g.rand_node, 6);
        return;
    }
    if (!g.real_inited) {
        if (uuidsys::mac_address_of(uuidgen::node_interface, g.real_node) != 0) {
            settle_rand_node();
            std::memcpy(g.real_node, g.rand_node, 6);
        }
        g.real_inited = true;
    }
    std::memcpy(node, g.real_node, 6);
}

// The timestamp of the next version-1 UUID: the clock reading, or the last
// timestamp + 1 while the clock has not moved past it. A clock that went
// back costs the process its clock sequence (a new one is taken).
std::uint64_t get_current_time() {
    for (;;) {
        std::uint64_t now;
        get_system_time(&now);
        if (now < g.time_last) {
            g.seq_settled = false;
            g.last_issued = 0;
        }
        g.time_last = now;
        if (now > g.last_issued) return g.last_issued = now;
        if (g.last_issued - now < kMaxLead) return ++g.last_issued;
    }
}

// The clock sequence of this process: the stored one stepped on, or a fresh
// random one when no state can be read; written back at once, under the
// file's lock, so the next process steps on from this one.
std::uint16_t read_state(std::uint64_t timestamp, const unsigned char node[6]) {
    uuidsys::LockedStateFile file(uuidsys::state_file_path());
    uuidsys::StateRecord r;
    std::uint16_t seq;
    if (file.record(&r)) seq = static_cast<std::uint16_t>(r.clock_seq + 1);
    else uuidsys::random_bytes(&seq, sizeof seq);
    r.timestamp = timestamp;
    std::memcpy(r.node, node, 6);
    r.clock_seq = seq;
    file.replace(r);
    return seq;
}

// The periodic save: this UUID's timestamp and node. The stored clock
// sequence is kept: it is the latest one any process took, and the next
// process must step on from it, not from ours.
void write_state(std::uint64_t timestamp, const unsigned char node[6]) {
    if (timestamp < g.next_save) return;
    g.next_save = timestamp + kSaveInterval;
    uuidsys::LockedStateFile file(uuidsys::state_file_path());
    uuidsys::StateRecord r;
    if (!file.record(&r)) r.clock_seq = g.clock_seq;
    r.timestamp = timestamp;
    std::memcpy(r.node, node, 6);
    file.replace(r);
}

}  // namespace

UDF_EXPORT int uuid_create_v1(uuid_record* uuid, int random_node) {
    pthread_once(&g_fork_once, register_fork_handlers);
    pthread_mutex_lock(&g_lock);
    unsigned char node[6];
    node_locked(node, random_node);
    const std::uint64_t ts = get_current_time();
    if (!g.seq_settled) {
        g.clock_seq = read_state(ts, node);
        g.seq_settled = true;
        g.next_save = ts + kSaveInterval;
    } else {
        write_state(ts, node);
    }
    const std::uint16_t seq = g.clock_seq;
    pthread_mutex_unlock(&g_lock);

    uuid->time_low = static_cast<std::uint32_t>(ts & 0xFFFFFFFFu);
    uuid->time_mid = static_cast<std::uint16_t>((ts >> 32) & 0xFFFF);
    uuid->time_hi_and_version = static_cast<std::uint16_t>(((ts >> 48) & 0x0FFF) | 0x1000);
    uuid->clock_seq_low = static_cast<std::uint8_t>(seq & 0xFF);
    uuid->clock_seq_hi_and_reserved = static_cast<std::uint8_t>(((seq >> 8) & 0x3F) | 0x80);
    std::memcpy(uuid->node, node, 6);
    return 1;
}

UDF_EXPORT int uuid_create_v4(uuid_record* uuid) {
    pthread_once(&g_fork_once, register_fork_handlers);
    unsigned char b[16];
    pthread_mutex_lock(&g_pool_lock);
    if (g_pool.used + sizeof b > sizeof g_pool.bytes) {
        uuidsys::random_bytes(g_pool.bytes, sizeof g_pool.bytes);
        g_pool.used = 0;
    }
    std::memcpy(b, g_pool.bytes + g_pool.used, sizeof b);
    std::memset(g_pool.bytes + g_pool.used, 0, sizeof b);  // handed out once only
    g_pool.used += sizeof b;
    pthread_mutex_unlock(&g_pool_lock);

    std::memcpy(uuid, b, sizeof b);
    uuid->time_hi_and_version = static_cast<std::uint16_t>((uuid->time_hi_and_version & 0x0FFF) | 0x4000);
    uuid->clock_seq_hi_and_reserved = static_cast<std::uint8_t>((uuid->clock_seq_hi_and_reserved & 0x3F) | 0x80);
    return 1;
}

UDF_EXPORT std::uint16_t true_random() {
    static bool inited = false;
    pthread_once(&g_fork_once, register_fork_handlers);
    pthread_mutex_lock(&g_rand_lock);
    if (!inited) {
        std::uint64_t t;
        get_system_time(&t);
        t >>= 10;
        std::srand(static_cast<unsigned>((t & 0xFFFFFFFFu) ^ (t >> 32)));
        inited = true;
    }
    pthread_mutex_unlock(&g_rand_lock);
    return static_cast<std::uint16_t>(std::rand() & 0xFFFF);
}

UDF_EXPORT void get_ieee_node_identifier(unsigned char node[6], int random_node) {
    pthread_mutex_lock(&g_lock);
    node_locked(node, random_node);
    pthread_mutex_unlock(&g_lock);
}

void uuidgen::reset_process_state(bool nodes) {
    pthread_mutex_lock(&g_lock);
    reset_locked(nodes);
    pthread_mutex_unlock(&g_lock);
    pthread_mutex_lock(&g_pool_lock);
    g_pool.used = sizeof g_pool.bytes;
    pthread_mutex_unlock(&g_pool_lock);
}

std::uint16_t uuidgen::process_clock_seq() {
    pthread_mutex_lock(&g_lock);
    const std::uint16_t s = g.clock_seq;
    pthread_mutex_unlock(&g_lock);
    return s;
}

UDF_REGISTER_INTERNALS("uuid_create_v1", "uuid_create_v4", "true_random", "get_ieee_node_identifier")
