// MD5: RFC 1321's test suite, lengths around the block and staging-buffer
// boundaries compared with OpenSSL's digest, the context interface, and
// encryptmd5. Inputs live in heap blocks of their exact size, so the
// sanitizer build catches any read past the input or the staging buffer.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <gtest/gtest.h>
#include <openssl/md5.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "checksum_functions/encryptmd5.h"
#include "shared/md5.h"
#include "support/results.h"

namespace {

std::string hex(const unsigned char* d) {
    static const char k[] = "0123456789abcdef";
    std::string s;
    for (int i = 0; i < 16; ++i) s += {k[d[i] >> 4], k[d[i] & 15]};
    return s;
}

std::string ours(const std::vector<unsigned char>& in) {
    unsigned char d[16];
    EXPECT_EQ(md5(in.data(), static_cast<std::uint32_t>(in.size()), d), d);
    return hex(d);
}

std::string oracle(const unsigned char* in, std::size_t n) {
    unsigned char d[16];
    MD5(in, n, d);
    return hex(d);
}

std::vector<unsigned char> noise(std::size_t n) {
    std::vector<unsigned char> v(n);
    std::uint32_t x = 0x9e3779b9u ^ static_cast<std::uint32_t>(n);
    for (auto& b : v) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        b = static_cast<unsigned char>(x >> 24);
    }
    return v;
}

std::vector<unsigned char> bytes(const std::string& s) { return {s.begin(), s.end()}; }

TEST(Md5, Rfc1321Suite) {
    const struct {
        const char* in;
        const char* digest;
    } suite[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : suite) EXPECT_EQ(ours(bytes(c.in)), c.digest) << '"' << c.in << '"';
}

// One and two padding blocks (55/56, 63/64), one full staging buffer (1024),
// several fillings with and without a partial last one.
TEST(Md5, LengthsAcrossBlockAndStagingBoundaries) {
    for (std::size_t n : {0u,    1u,    55u,   56u,   57u,   63u,   64u,   65u,   119u,  120u,  127u,    128u,
                          1023u, 1024u, 1025u, 1087u, 1088u, 1089u, 2047u, 2048u, 2049u, 5000u, 1000000u}) {
        const auto in = noise(n);
        EXPECT_EQ(ours(in), oracle(in.data(), n)) << n << " bytes";
    }
}

TEST(Md5, MillionAs) {
    const std::vector<unsigned char> in(1000000, 'a');
    EXPECT_EQ(ours(in), "7707d6ae4e027c70eea2a935c2296f21");
}

// A caller of the context interface fills the staging buffer itself, in
// pieces of any size that fit, and calls md5_update after each.
TEST(Md5, ContextInterface) {
    md5_context ctx;
    md5_init(&ctx);
    ASSERT_NE(ctx.buffer, nullptr);
    EXPECT_EQ(ctx.buffered, 0u);
    EXPECT_EQ(ctx.hashed, 0u);
    EXPECT_EQ(ctx.state[0], 0x67452301u);
    EXPECT_EQ(ctx.state[3], 0x10325476u);
    for (std::uint32_t i = 0; i < kMd5Staging; ++i) ASSERT_EQ(ctx.buffer[i], 0) << i;

    const auto in = noise(7000);
    std::size_t done = 0;
    const std::size_t pieces[] = {1, 63, 64, 65, 960, 7, 1000, 0, 56, 1024 - 63, 200, 3};
    for (std::size_t i = 0; done < in.size(); ++i) {
        std::size_t take = pieces[i % std::size(pieces)];
        take = std::min({take, kMd5Staging - std::size_t(ctx.buffered), in.size() - done});
        std::memcpy(ctx.buffer + ctx.buffered, in.data() + done, take);
        ctx.buffered += static_cast<std::uint32_t>(take);
        done += take;
        md5_update(&ctx);
        ASSERT_LT(ctx.buffered, 64u);
        ASSERT_EQ(ctx.hashed + ctx.buffered, done);
        ASSERT_EQ(ctx.hashed % 64, 0u);
        ASSERT_EQ(std::memcmp(ctx.buffer, in.data() + ctx.hashed, ctx.buffered), 0) << "tail moved to the start";
    }
    unsigned char d[16];
    md5_final(d, &ctx);
    std::free(ctx.buffer);
    EXPECT_EQ(hex(d), oracle(in.data(), in.size()));
}

// md5_final pads a tail of up to 63 bytes wherever it sits; given a longer one
// it hashes the whole blocks first.
TEST(Md5, FinalPadsOutsideTheStagingBuffer) {
    for (std::uint32_t n : {0u, 1u, 55u, 56u, 63u, 64u, 100u, 200u}) {
        const auto in = noise(n);
        md5_context ctx;
        md5_init(&ctx);
        ASSERT_NE(ctx.buffer, nullptr);
        std::free(ctx.buffer);
        ctx.buffer = static_cast<unsigned char*>(std::malloc(n ? n : 1));  // exactly the tail
        if (n) std::memcpy(ctx.buffer, in.data(), n);
        ctx.buffered = n;
        unsigned char d[16];
        md5_final(d, &ctx);
        std::free(ctx.buffer);
        EXPECT_EQ(hex(d), oracle(in.data(), n)) << n << " bytes";
    }
}

res::Text encrypt(const char* s) { return res::text(encryptmd5(s)); }

TEST(EncryptMd5, DigestsAsLowerCaseHex) {
    EXPECT_EQ(encrypt(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(encrypt("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(encrypt("The quick brown fox jumps over the lazy dog"), "9e107d9d372bb6826bd81d3542a419d6");
    EXPECT_EQ(encrypt("\xC3\xA4"), "8419b71c87a225a2c70b50486fbee545");  // bytes as given
    EXPECT_EQ(encrypt(nullptr), std::nullopt);
    for (std::size_t n : {0u, 1u, 63u, 64u, 1024u, 1025u, 32000u}) {
        std::string s(n, '\0');
        for (std::size_t i = 0; i < n; ++i) s[i] = char(' ' + i * 31 % 95);
        const auto r = encrypt(s.c_str());
        ASSERT_TRUE(r);
        EXPECT_EQ(*r, oracle(reinterpret_cast<const unsigned char*>(s.data()), n)) << n;
        EXPECT_EQ(r->find_first_not_of("0123456789abcdef"), std::string::npos);
        EXPECT_EQ(r->size(), 32u);
    }
}

}  // namespace
