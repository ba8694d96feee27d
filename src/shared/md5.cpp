// MD5 (RFC 1321). The compression function is written out step by step with
// its constants inline: the 64 steps form one dependency chain, so the speed
// comes from keeping every step free of loads other than the message word.
#include "shared/md5.h"

#include <bit>
#include <cstdlib>
#include <cstring>

#include "udf/registry.h"

namespace {

constexpr std::uint32_t kStart[4] = {0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u};

// The auxiliary functions, with RFC 1321's truth tables, in forms that leave
// as little work as possible after b, the newest word, is known.
inline std::uint32_t F(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return z ^ (x & (y ^ z)); }
inline std::uint32_t H(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return x ^ y ^ z; }
inline std::uint32_t I(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return y ^ (x | ~z); }

#define MD5_STEP(f, a, b, c, d, x, t, s) \
    a += (x) + (t);                      \
    a += f(b, c, d);                     \
    a = std::rotl(a, s) + b;

// G(b, c, d) = (b & d) | (c & ~d): the two halves never share a bit, so they
// can be added one by one, and c & ~d is ready before b.
#define MD5_STEP_G(a, b, c, d, x, t, s) \
    a += (x) + (t);                     \
    a += c & ~d;                        \
    a += b & d;                         \
    a = std::rotl(a, s) + b;

// Hashes one 64-byte block. The block is first copied into the 16 message
// words of this routine (on a little-endian host the copy is the decoding).
void transform(std::uint32_t state[4], const unsigned char* block) {
    std::uint32_t x[16];
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(x, block, sizeof x);
    } else {
        for (int i = 0; i < 16; ++i)
            x[i] = std::uint32_t(block[4 * i]) | std::uint32_t(block[4 * i + 1]) << 8 |
                   std::uint32_t(block[4 * i + 2]) << 16 | std::uint32_t(block[4 * i + 3]) << 24;
    }
    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];

    MD5_STEP(F, a, b, c, d, x[0], 0xd76aa478u, 7)
    MD5_STEP(F, d, a, b, c, x[1], 0xe8c7b756u, 12)
    MD5_STEP(F, c, d, a, b, x[2], 0x242070dbu, 17)
    MD5_STEP(F, b, c, d, a, x[3], 0xc1bdceeeu, 22)
    MD5_STEP(F, a, b, c, d, x[4], 0xf57c0fafu, 7)
    MD5_STEP(F, d, a, b, c, x[5], 0x4787c62au, 12)
    MD5_STEP(F, c, d, a, b, x[6], 0xa8304613u, 17)
    MD5_STEP(F, b, c, d, a, x[7], 0xfd469501u, 22)
    MD5_STEP(F, a, b, c, d, x[8], 0x698098d8u, 7)
    MD5_STEP(F, d, a, b, c, x[9], 0x8b44f7afu, 12)
    MD5_STEP(F, c, d, a, b, x[10], 0xffff5bb1u, 17)
    MD5_STEP(F, b, c, d, a, x[11], 0x895cd7beu, 22)
    MD5_STEP(F, a, b, c, d, x[12], 0x6b901122u, 7)
    MD5_STEP(F, d, a, b, c, x[13], 0xfd987193u, 12)
    MD5_STEP(F, c, d, a, b, x[14], 0xa679438eu, 17)
    MD5_STEP(F, b, c, d, a, x[15], 0x49b40821u, 22)

    MD5_STEP_G(a, b, c, d, x[1], 0xf61e2562u, 5)
    MD5_STEP_G(d, a, b, c, x[6], 0xc040b340u, 9)
    MD5_STEP_G(c, d, a, b, x[11], 0x265e5a51u, 14)
    MD5_STEP_G(b, c, d, a, x[0], 0xe9b6c7aau, 20)
    MD5_STEP_G(a, b, c, d, x[5], 0xd62f105du, 5)
    MD5_STEP_G(d, a, b, c, x[10], 0x02441453u, 9)
    MD5_STEP_G(c, d, a, b, x[15], 0xd8a1e681u, 14)
    MD5_STEP_G(b, c, d, a, x[4], 0xe7d3fbc8u, 20)
    MD5_STEP_G(a, b, c, d, x[9], 0x21e1cde6u, 5)
    MD5_STEP_G(d, a, b, c, x[14], 0xc33707d6u, 9)
    MD5_STEP_G(c, d, a, b, x[3], 0xf4d50d87u, 14)
    MD5_STEP_G(b, c, d, a, x[8], 0x455a14edu, 20)
    MD5_STEP_G(a, b, c, d, x[13], 0xa9e3e905u, 5)
    MD5_STEP_G(d, a, b, c, x[2], 0xfcefa3f8u, 9)
    MD5_STEP_G(c, d, a, b, x[7], 0x676f02d9u, 14)
    MD5_STEP_G(b, c, d, a, x[12], 0x8d2a4c8au, 20)

    MD5_STEP(H, a, b, c, d, x[5], 0xfffa3942u, 4)
    MD5_STEP(H, d, a, b, c, x[8], 0x8771f681u, 11)
    MD5_STEP(H, c, d, a, b, x[11], 0x6d9d6122u, 16)
    MD5_STEP(H, b, c, d, a, x[14], 0xfde5380cu, 23)
    MD5_STEP(H, a, b, c, d, x[1], 0xa4beea44u, 4)
    MD5_STEP(H, d, a, b, c, x[4], 0x4bdecfa9u, 11)
    MD5_STEP(H, c, d, a, b, x[7], 0xf6bb4b60u, 16)
    MD5_STEP(H, b, c, d, a, x[10], 0xbebfbc70u, 23)
    MD5_STEP(H, a, b, c, d, x[13], 0x289b7ec6u, 4)
    MD5_STEP(H, d, a, b, c, x[0], 0xeaa127fau, 11)
    MD5_STEP(H, c, d, a, b, x[3], 0xd4ef3085u, 16)
    MD5_STEP(H, b, c, d, a, x[6], 0x04881d05u, 23)
    MD5_STEP(H, a, b, c, d, x[9], 0xd9d4d039u, 4)
    MD5_STEP(H, d, a, b, c, x[12], 0xe6db99e5u, 11)
    MD5_STEP(H, c, d, a, b, x[15], 0x1fa27cf8u, 16)
    MD5_STEP(H, b, c, d, a, x[2], 0xc4ac5665u, 23)

    MD5_STEP(I, a, b, c, d, x[0], 0xf4292244u, 6)
    MD5_STEP(I, d, a, b, c, x[7], 0x432aff97u, 10)
    MD5_STEP(I, c, d, a, b, x[14], 0xab9423a7u, 15)
    MD5_STEP(I, b, c, d, a, x[5], 0xfc93a039u, 21)
    MD5_STEP(I, a, b, c, d, x[12], 0x655b59c3u, 6)
    MD5_STEP(I, d, a, b, c, x[3], 0x8f0ccc92u, 10)
    MD5_STEP(I, c, d, a, b, x[10], 0xffeff47du, 15)
    MD5_STEP(I, b, c, d, a, x[1], 0x85845dd1u, 21)
    MD5_STEP(I, a, b, c, d, x[8], 0x6fa87e4fu, 6)
    MD5_STEP(I, d, a, b, c, x[15], 0xfe2ce6e0u, 10)
    MD5_STEP(I, c, d, a, b, x[6], 0xa3014314u, 15)
    MD5_STEP(I, b, c, d, a, x[13], 0x4e0811a1u, 21)
    MD5_STEP(I, a, b, c, d, x[4], 0xf7537e82u, 6)
    MD5_STEP(I, d, a, b, c, x[11], 0xbd3af235u, 10)
    MD5_STEP(I, c, d, a, b, x[2], 0x2ad7d2bbu, 15)
    MD5_STEP(I, b, c, d, a, x[9], 0xeb86d391u, 21)

    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

#undef MD5_STEP
#undef MD5_STEP_G

void start(md5_context* ctx) {
    std::memcpy(ctx->state, kStart, sizeof kStart);
    ctx->buffered = 0;
    ctx->hashed = 0;
}

}  // namespace

UDF_EXPORT void md5_init(md5_context* ctx) {
    start(ctx);
    ctx->buffer = static_cast<unsigned char*>(std::calloc(kMd5Staging, 1));
}

UDF_EXPORT void md5_update(md5_context* ctx) {
    const std::uint32_t n = ctx->buffered;
    std::uint32_t off = 0;
    for (; n - off >= 64; off += 64) transform(ctx->state, ctx->buffer + off);
    if (off == 0) return;
    ctx->hashed += off;
    std::memmove(ctx->buffer, ctx->buffer + off, n - off);
    ctx->buffered = n - off;
}

UDF_EXPORT void md5_final(unsigned char* digest, md5_context* ctx) {
    if (ctx->buffered >= 64) md5_update(ctx);  // only a short tail may be padded
    // The padding goes into two blocks of our own: a short input's staging
    // buffer has no room for it.
    unsigned char pad[128] = {};
    const std::uint32_t n = ctx->buffered;
    if (n) std::memcpy(pad, ctx->buffer, n);
    pad[n] = 0x80;
    const std::uint32_t blocks = n < 56 ? 1 : 2;
    std::uint64_t bits = (std::uint64_t(ctx->hashed) + n) * 8;
    for (int i = 0; i < 8; ++i, bits >>= 8) pad[64 * blocks - 8 + i] = static_cast<unsigned char>(bits);
    transform(ctx->state, pad);
    if (blocks == 2) transform(ctx->state, pad + 64);
    for (int w = 0; w < 4; ++w)
        for (int i = 0; i < 4; ++i) digest[4 * w + i] = static_cast<unsigned char>(ctx->state[w] >> (8 * i));
}

UDF_EXPORT unsigned char* md5(const void* input, std::uint32_t len, unsigned char* digest) {
    const auto* in = static_cast<const unsigned char*>(input);
    const std::uint32_t chunk = len < kMd5Staging ? len : kMd5Staging;
    md5_context ctx;
    start(&ctx);
    // The staging buffer is as long as the input, at most kMd5Staging bytes;
    // should no memory be had, a buffer on the stack serves instead.
    unsigned char spare[kMd5Staging];
    unsigned char* staging = chunk ? static_cast<unsigned char*>(std::malloc(chunk)) : nullptr;
    ctx.buffer = staging ? staging : spare;
    for (std::uint32_t done = 0; done < len;) {
        std::uint32_t take = chunk - ctx.buffered;
        if (take > len - done) take = len - done;
        std::memcpy(ctx.buffer + ctx.buffered, in + done, take);
        ctx.buffered += take;
        done += take;
        // Ask for the next filling while this one is hashed: the copy would
        // otherwise wait for memory on large inputs.
        for (std::uint32_t ahead = 0; ahead < chunk && ahead < len - done; ahead += 64)
            __builtin_prefetch(in + done + ahead);
        md5_update(&ctx);
    }
    md5_final(digest, &ctx);
    std::free(staging);
    return digest;
}

UDF_REGISTER_INTERNALS("md5", "md5_init", "md5_update", "md5_final")
