// The UUID generator: version 1 (time and node) and version 4 (random) UUID
// records of RFC 4122, for the SQL functions of uuid.h.
//
// Version 1 promises values that never repeat:
//  - within a process no timestamp is issued twice (a UUID issued faster than
//    the clock ticks takes the last timestamp + 1, and waits when that would
//    run more than 1024 intervals ahead of the clock);
//  - every process takes its own clock sequence at its first version-1 UUID,
//    stepping on the one stored in the state file under an exclusive lock, so
//    processes sharing the file and a node never share a sequence;
//  - one lock serialises generation among the server's threads;
//  - the clock going back gives the process a new clock sequence the same way.
// Version 4 bits, the random node and fresh clock sequences come from the
// kernel's random source.
#pragma once

#include <cstdint>

#include "udf/frame.h"

// The 16-byte record of RFC 4122, numbers in host byte order.
struct uuid_record {
    std::uint32_t time_low;
    std::uint16_t time_mid;
    std::uint16_t time_hi_and_version;
    std::uint8_t clock_seq_hi_and_reserved;
    std::uint8_t clock_seq_low;
    std::uint8_t node[6];
};
static_assert(sizeof(uuid_record) == 16);

// A version-1 UUID; random_node 0 takes the node from "eth0" (the random one
// when the interface cannot be read), nonzero the random node. Returns 1.
UDF_EXPORT int uuid_create_v1(uuid_record* uuid, int random_node);

// A version-4 UUID from 122 random bits of the kernel. Returns 1.
UDF_EXPORT int uuid_create_v4(uuid_record* uuid);

// 16 bits of the C library's rand(), seeded at the first call from the clock.
// A pseudo-random sequence that processes seeded alike repeat: the generator
// does not use it.
UDF_EXPORT std::uint16_t true_random();

// The node identifier: the interface address, or with random_node nonzero
// the random node (its first byte has bit 0x80 set). Each is settled once per
// process; a failed interface query makes the random node serve both.
UDF_EXPORT void get_ieee_node_identifier(unsigned char node[6], int random_node);

namespace uuidgen {

// Forgets the process's clock sequence, timestamps and save schedule (and,
// with nodes, both node identifiers), as a child process after fork() does:
// its next version-1 UUID takes a clock sequence of its own.
void reset_process_state(bool nodes);

// The interface whose address is the 'mac' node ("eth0"); the tests point it
// elsewhere before a reset_process_state(true).
extern const char* node_interface;

// The clock sequence of the process (valid after its first version-1 UUID).
std::uint16_t process_clock_seq();

}  // namespace uuidgen
