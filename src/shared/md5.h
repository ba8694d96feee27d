// MD5 digest (RFC 1321): a context record fed through a staging buffer, and a
// one-shot routine over a whole input. Used by encryptmd5 and the UUID
// generator's random seed. The routines are exported but are not SQL functions.
#pragma once

#include <cstdint>

#include "udf/frame.h"

// Size of the staging buffer md5_init gives a context, and the most that the
// one-shot md5 stages at a time.
inline constexpr std::uint32_t kMd5Staging = 1024;

// One computation. hashed counts modulo 2^32: a context serves messages of
// less than 4 GiB, which is all that md5's 32-bit length can describe.
struct md5_context {
    std::uint32_t state[4];  // chaining words A, B, C, D
    unsigned char* buffer;   // staging buffer: input bytes not yet hashed
    std::uint32_t buffered;  // bytes waiting at the start of buffer
    std::uint32_t hashed;    // message bytes hashed so far
};

// Sets the chaining words to their starting values and both counts to 0, and
// gives the context a new zero-filled staging buffer of kMd5Staging bytes
// (malloc: the caller releases it with free()). buffer is null when no memory
// could be had.
UDF_EXPORT void md5_init(md5_context* ctx);

// The caller has appended bytes to the staging buffer and raised buffered.
// Hashes every whole 64-byte block from the start of the buffer and moves the
// rest (fewer than 64 bytes) to its start.
UDF_EXPORT void md5_update(md5_context* ctx);

// Pads the waiting bytes in an area of its own (the staging buffer may be
// shorter than a block), hashes the last block or two and writes the 16-byte
// digest: the chaining words in order, each least significant byte first.
// Whole blocks still waiting are hashed first.
UDF_EXPORT void md5_final(unsigned char* digest, md5_context* ctx);

// The digest of len bytes at input into the 16 bytes at digest; returns
// digest. The input is staged in pieces of at most kMd5Staging bytes.
UDF_EXPORT unsigned char* md5(const void* input, std::uint32_t len, unsigned char* digest);
