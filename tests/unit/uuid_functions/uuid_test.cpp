// The UUID text forms: canonical and compressed conversions with their
// checks and messages, version, node and creation time, and the generating
// functions' results read back through the same functions.
#include "uuid_functions/uuid.h"

#include <gtest/gtest.h>

#include <sys/time.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <string>

#include "support/results.h"
#include "uuid_fixture.h"

namespace {

using res::Text;
// Expected value of a call that gives no text at all, which is not the same as an empty string.
constexpr auto N = std::nullopt;

// Version digit 1 and a first node byte of 0x45, whose bit 0x80 is clear, so this UUID counts as
// V1a and its node can be read back as an address.
const std::string kExample = "12345678-9abc-1def-8123-456789abcdef";
// The same UUID with the node in front: 0x45 is 01 000101 in bits, so the first digit is 1 ("*")
// and the second is 5 ("3").
const std::string kExampleCompr = "*3NsafnSwXUFrjafkGB3Ns";

struct Conversion {
    std::string guid, compressed;
};

// A UUID's 128 bits are 2 + 21 * 6, hence 22 digits. With every bit set the first digit is 3,
// written "1", and the other 21 are 63, written "z"; with none set all of them are "!".
TEST(UuidText, CompressAndExpandAreInverse) {
    const Conversion cases[] = {
        {kExample, kExampleCompr},
        {"00000000-0000-0000-0000-000000000000", std::string(22, '!')},
        {"ffffffff-ffff-ffff-ffff-ffffffffffff", "1" + std::string(21, 'z')},
        {"6f209880-a9dc-11de-8123-456789abcdef", "*3NsafnSwXUF5SeRlj67W!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.guid);
        EXPECT_EQ(res::text(compressuuid(c.guid.c_str())), c.compressed);
        EXPECT_EQ(res::text(expanduuidcompr(c.compressed.c_str())), c.guid);
    }
}

TEST(UuidText, InputForms) {
    // Upper case in, lower case out; 36 valid characters followed by more
    // text are a UUID; the hyphens' places are not checked.
    EXPECT_EQ(res::text(compressuuid("12345678-9ABC-1DEF-8123-456789ABCDEF")), kExampleCompr);
    // The case of the input is lost on the way, so the round trip ends in the lower-case example.
    EXPECT_EQ(res::text(expanduuidcompr(uuidfix::compressed("12345678-9ABC-1DEF-8123-456789ABCDEF").c_str())), kExample);
    EXPECT_EQ(res::text(compressuuid((kExample + " and more text").c_str())), kExampleCompr);
    EXPECT_EQ(res::text(expanduuidcompr((kExampleCompr + " tail").c_str())), kExample);
    // The first compressed digit carries 2 bits: "A" (12) reads like "!".
    EXPECT_EQ(res::text(expanduuidcompr(("A" + kExampleCompr.substr(1)).c_str())),
              res::text(expanduuidcompr(("!" + kExampleCompr.substr(1)).c_str())));
}

TEST(UuidText, Messages) {
    // In turn: 35 characters, 37 without a blank after the 36th, and 36 with a "g", which is no
    // hexadecimal digit. The message comes back as the result text, so a caller can't tell a
    // failure by a missing result.
    const char* not_uuids[] = {"hello", "", "12345678-9abc-1def-8123-456789abcde",
                               "12345678-9abc-1def-8123-456789abcdef0", "12345678-9abc-1def-8123-456789abcdeg"};
    for (const char* s : not_uuids) EXPECT_EQ(res::text(compressuuid(s)), "Input no RFC4122 UUID") << s;
    // The same three mistakes for the compressed form: 21 digits, 23 digits, and 22 characters
    // ending in "-", which is outside the alphabet.
    const char* not_compressed[] = {"hello", "", "*3NsafnSwXUFrjafkGB3N", "*3NsafnSwXUFrjafkGB3Nss",
                                    "*3NsafnSwXUFrjafkGB3N-"};
    for (const char* s : not_compressed) EXPECT_EQ(res::text(expanduuidcompr(s)), "Input no compressed UUID") << s;
    // A null input yields no text rather than the message.
    EXPECT_EQ(res::text(compressuuid(nullptr)), N);
    EXPECT_EQ(res::text(expanduuidcompr(nullptr)), N);
}

TEST(UuidText, Checks) {
    // Both checks run on each row, so a text that is valid in one form is also shown to fail in
    // the other.
    struct Case {
        const char* text;
        ISC_LONG guid, compressed;
    } cases[] = {
        {"12345678-9abc-1def-8123-456789abcdef", 1, 0},
        {"123456789abcdef0123456789abcdef01234", 1, 0},  // 36 digits, no hyphens
        {"12345678-9abc-1def-8123-456789abcdef xyz", 1, 0},
        {"12345678-9abc-1def-8123-456789abcdef0", 0, 0},
        {"------------------------------------", 1, 0},
        {"*3NsafnSwXUFrjafkGB3Ns", 0, 1},
        {"*3NsafnSwXUFrjafkGB3Ns!", 0, 0},
        {"!!!!!!!!!!!!!!!!!!!!!! tail", 0, 1},
        {"hello", 0, 0},
        {"", 0, 0},
        {nullptr, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "NULL");
        EXPECT_EQ(check_uuid(c.text), c.guid);
        EXPECT_EQ(check_uuidcompr(c.text), c.compressed);
    }
}

TEST(UuidText, PiecesReadLikeStrtol) {
    // A hyphen inside a piece ends it; a leading one negates it.
    uuid_record u;
    // The first eight characters, "1234-678", are taken as one piece, and reading stops at the
    // hyphen after 1234.
    guid_to__uuid("1234-678-9abc-1def-8123-456789abcdef", &u);
    EXPECT_EQ(u.time_low, 0x1234u);
    // "-0000001" reads as -1, which wraps to 0xFFFFFFFF in the unsigned 32-bit field.
    guid_to__uuid("-0000001-9abc-1def-8123-456789abcdef", &u);
    EXPECT_EQ(u.time_low, 0xFFFFFFFFu);
}

// Version 1 is split by bit 0x80 of the first node byte: 0x45 gives V1a, 0xc5 gives V1b. Other
// versions need nothing after the version digit, as the short V3 text shows, while version 1 needs
// two hexadecimal digits of the node.
TEST(UuidText, Version) {
    const struct {
        const char* text;
        Text expected;
    } cases[] = {
        {"12345678-9abc-4def-8123-456789abcdef", "V4"},
        {"12345678-9abc-1def-8123-456789abcdef", "V1a"},
        {"12345678-9abc-1def-8123-c56789abcdef", "V1b"},
        {"12345678-9abc-1DEF-8123-C56789ABCDEF", "V1b"},
        {"12345678-9abc-3def", "V3"},
        {"12345678-9abc-", N},             // no version character
        {"12345678-9abc-1def-8123-4", N},  // no first node byte
        {"12345678-9abc-1def-8123-4x6789abcdef", N},
        {nullptr, N},
    };
    for (const auto& c : cases) EXPECT_EQ(res::text(uuidversion(c.text)), c.expected) << (c.text ? c.text : "NULL");
}

TEST(UuidText, NodeAddress) {
    EXPECT_EQ(res::text(uuid1macmac(kExample.c_str())), "45:67:89:ab:cd:ef");
    EXPECT_EQ(res::text(uuid1maccomprmac(kExampleCompr.c_str())), "45:67:89:ab:cd:ef");
    const char* rejected[] = {"12345678-9abc-1def-8123-c56789abcdef",  // random node
                              "12345678-9abc-1def-8123-806789abcdef",  // first byte 0x80
                              "12345678-9abc-4def-8123-456789abcdef",  // version 4
                              "hello", nullptr};
    for (const char* s : rejected) {
        EXPECT_EQ(res::text(uuid1macmac(s)), N) << (s ? s : "NULL");
        // Real UUIDs are compressed first, so both functions reject the same value. "hello" is
        // passed on as it is, because compressing it would hand over the error message instead.
        const std::string c = s && check_uuid(s) ? uuidfix::compressed(s) : std::string(s ? s : "");
        EXPECT_EQ(res::text(uuid1maccomprmac(s ? c.c_str() : nullptr)), N) << c;
    }
}

// Times count 100 ns ticks from 1582-10-15. 0x18de8a80 - 0x13814000 is 90,000,000 ticks, so that
// row lies 9 seconds after 1970. One tick before 1970 must read 23:59:59, which means that seconds
// round down and not towards zero.
TEST(UuidText, CreationTime) {
    const struct {
        const char* guid;
        const char* expected;  // "NULL" for none
    } cases[] = {
        {"6f209880-a9dc-11de-8123-456789abcdef", "2009-09-25 14:05:09"},
        {"6f209881-a9dc-11de-8123-456789abcdef", "2009-09-25 14:05:09"},  // 100 ns later: whole seconds
        {"6f209880-a9dc-41de-8123-456789abcdef", "NULL"},                 // version 4
        {"13814000-1dd2-11b2-8123-456789abcdef", "1970-01-01 00:00:00"},
        {"18de8a80-1dd2-11b2-8123-456789abcdef", "1970-01-01 00:00:09"},
        {"13813fff-1dd2-11b2-8123-456789abcdef", "1969-12-31 23:59:59"},
        {"00000000-0000-1000-8123-456789abcdef", "1582-10-15 00:00:00"},
        {"hello", "NULL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.guid);
        EXPECT_EQ(uuidfix::timestamp_text(uuid1timestamp(c.guid)), c.expected);
        const std::string compressed = check_uuid(c.guid) ? uuidfix::compressed(c.guid) : c.guid;
        EXPECT_EQ(uuidfix::timestamp_text(uuid1comprtimestamp(compressed.c_str())), c.expected);
    }
    EXPECT_EQ(uuidfix::timestamp_text(uuid1timestamp(nullptr)), "NULL");
    EXPECT_EQ(uuidfix::timestamp_text(uuid1comprtimestamp(nullptr)), "NULL");
}

// The first two times are 2^31 and 2^32 seconds after 1970, where 32-bit counts wrap. The last is
// the final whole second that the 60-bit tick count of a version-1 UUID can hold.
TEST(UuidText, CreationTimeBeyond2038) {
    // 64-bit seconds: every version-1 time reads back, not 1970-01-01.
    const char* times[] = {"2038-01-19 03:14:08", "2106-02-07 06:28:16", "2500-06-30 12:00:00", "5236-03-31 21:21:00"};
    for (const char* t : times) EXPECT_EQ(uuidfix::timestamp_text(uuid1timestamp(uuidfix::v1_at(t).c_str())), t);
}

TEST(UuidText, CompressedCheckTakesBit12Only) {
    // A version-3 UUID passes the compressed variants (bit 12 set) but not
    // the canonical ones, which ask for the digit "1".
    const std::string v3 = "6f209880-a9dc-31de-8123-456789abcdef";
    EXPECT_EQ(uuidfix::timestamp_text(uuid1timestamp(v3.c_str())), "NULL");
    // Version 3 has bit 0x2000 set besides bit 12. Counted as time it adds 2^61 ticks, about 7,300
    // years, which still ends before the year 9999; the 0x4000 of version 5 adds about 14,600
    // years and does not.
    EXPECT_NE(uuidfix::timestamp_text(uuid1comprtimestamp(uuidfix::compressed(v3).c_str())), "NULL");
    EXPECT_EQ(res::text(uuid1maccomprmac(uuidfix::compressed(v3).c_str())), "45:67:89:ab:cd:ef");
    EXPECT_EQ(res::text(uuid1macmac(v3.c_str())), N);
    // Version 5 and above would lie beyond the year 9999: NULL.
    EXPECT_EQ(uuidfix::timestamp_text(
                  uuid1comprtimestamp(uuidfix::compressed("6f209880-a9dc-51de-8123-456789abcdef").c_str())),
              "NULL");
}

TEST(UuidText, CompressedOrderIsNumericOrder) {
    // The fixed seed gives the same pairs in each run, so a failure can be repeated.
    std::mt19937_64 rng(42);
    for (int i = 0; i < 2000; ++i) {
        uuid_record a, b;
        for (auto* r : {&a, &b}) {
            const std::uint64_t x = rng(), y = rng();
            // The two copies fill the record as 16 raw bytes, and the comparisons below read it
            // the same way, so uuid_record must stay 16 bytes without padding.
            std::memcpy(r, &x, 8);
            std::memcpy(reinterpret_cast<char*>(r) + 8, &y, 8);
        }
        char ga[37], gb[37], ca[23], cb[23];
        _uuid_to_uuid(&a, ca);
        _uuid_to_uuid(&b, cb);
        uuid_record back;
        uuid_to__uuid(ca, &back);
        ASSERT_EQ(std::memcmp(&back, &a, 16), 0);
        guid_to__uuid(_uuid_to_guid(&a, ga), &back);
        ASSERT_EQ(std::memcmp(&back, &a, 16), 0);
        _uuid_to_guid(&b, gb);
        // The canonical text orders by the fields, the compressed one by the
        // number node first: compare against that number.
        const auto key = [](const uuid_record& r) {
            // Builds the 128-bit number as bytes, most significant first. std::string compares
            // bytes as unsigned, so a byte of 0x80 or more sorts above the smaller ones.
            std::string k(reinterpret_cast<const char*>(r.node), 6);
            k += static_cast<char>(r.clock_seq_low);
            k += static_cast<char>(r.clock_seq_hi_and_reserved);
            // The time fields are integers in the machine's byte order; shifting takes out their
            // high byte first whatever that order is.
            for (int s = 8; s >= 0; s -= 8) k += static_cast<char>(r.time_hi_and_version >> s);
            for (int s = 8; s >= 0; s -= 8) k += static_cast<char>(r.time_mid >> s);
            for (int s = 24; s >= 0; s -= 8) k += static_cast<char>(r.time_low >> s);
            return k;
        };
        // strcmp and compare promise the sign of their result but not its size, so just the signs
        // can be compared.
        const auto sign = [](int v) { return (v > 0) - (v < 0); };
        ASSERT_EQ(sign(std::strcmp(ca, cb)), sign(key(a).compare(key(b))));
    }
}

TEST(UuidText, Alphabet) {
    for (int i = 0; i < 64; ++i) EXPECT_EQ(sq_to_int(urlchars[i]), i);
    // Ascending character codes are what make strcmp on compressed texts agree with the numeric
    // order tested above.
    for (int i = 1; i < 64; ++i) EXPECT_LT(urlchars[i - 1], urlchars[i]);
    // The terminating zero has to be refused like the rest, or the end of a short text would count
    // as a digit.
    for (char c : {'-', ' ', '\0', '~', '@', '['}) EXPECT_EQ(sq_to_int(c), -1);
}

// Generating UUIDs touches a state file and process-wide state, so these tests take the fixture's
// private directory and reset.
class UuidGenerated : public uuidfix::PrivateTmp {};

TEST_F(UuidGenerated, FormsVersionsAndNodes) {
    for (int i = 0; i < 100; ++i) {
        const auto mac = res::text(uuid1mac()), rnd = res::text(uuid1rand()), v4 = res::text(uuid4());
        for (const auto* g : {&mac, &rnd, &v4}) {
            ASSERT_TRUE(g->has_value());
            ASSERT_EQ((*g)->size(), 36u);
            ASSERT_EQ(check_uuid((*g)->c_str()), 1);
            ASSERT_EQ(**g, uuidfix::lower(**g));
            ASSERT_NE(std::string("89ab").find((**g)[19]), std::string::npos) << **g;  // variant 10
        }
        // The expected version depends on the machine: without a usable eth0 address the node is
        // random and carries bit 0x80.
        EXPECT_EQ(res::text(uuidversion(mac->c_str())), uuidfix::mac_is_random() ? "V1b" : "V1a");
        EXPECT_EQ(res::text(uuidversion(rnd->c_str())), "V1b");
        EXPECT_EQ(res::text(uuidversion(v4->c_str())), "V4");
        EXPECT_EQ(res::text(uuid1macmac(rnd->c_str())), N);
        EXPECT_EQ(res::text(uuid1macmac(v4->c_str())), N);

        // The three generators must share one signature for this list to compile.
        for (auto* f : {uuid1maccompr, uuid1randcompr, uuid4compr}) {
            const auto c = res::text(f());
            ASSERT_TRUE(c.has_value());
            ASSERT_EQ(c->size(), 22u);
            ASSERT_EQ(check_uuidcompr(c->c_str()), 1);
            // The first digit has spare bits, so several spellings expand to one UUID. Getting the
            // same text back shows that the generator writes the spelling compressuuid uses.
            ASSERT_EQ(res::text(compressuuid(res::text(expanduuidcompr(c->c_str()))->c_str())), c);
        }
    }
}

TEST_F(UuidGenerated, MacNodeIsTheInterfaceAddress) {
    unsigned char hw[6];
    // Without an address there is nothing to compare with; the random node is covered by the test
    // above.
    if (get_mac_address(hw) != 0) GTEST_SKIP() << "no eth0 here";
    const auto mac = res::text(uuid1mac());
    char expected[18];
    std::snprintf(expected, sizeof expected, "%02x:%02x:%02x:%02x:%02x:%02x", hw[0], hw[1], hw[2], hw[3], hw[4], hw[5]);
    if (hw[0] & 0x80) {
        EXPECT_EQ(res::text(uuid1macmac(mac->c_str())), N);  // used unchanged, read as random
    } else {
        EXPECT_EQ(res::text(uuid1macmac(mac->c_str())), expected);
    }
}

// The bounds come from gettimeofday, the clock the generator reads: time()
// follows the kernel's coarse clock, which can still show the previous
// second for a few milliseconds after gettimeofday has passed it.
std::int64_t wall_seconds() {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    return tv.tv_sec;
}

TEST_F(UuidGenerated, CreationTimeIsNow) {
    const std::int64_t before = wall_seconds();
    const auto mac = res::text(uuid1mac());
    const auto c = res::text(uuid1randcompr());
    const std::int64_t after = wall_seconds();
    // Results are cut to whole seconds, as are both bounds, so a UUID made within the second of
    // "before" still passes. Both the canonical and the compressed reader are checked.
    for (const auto& t : {uuidfix::timestamp_seconds(uuid1timestamp(mac->c_str())),
                          uuidfix::timestamp_seconds(uuid1comprtimestamp(c->c_str()))}) {
        EXPECT_GE(t, before);
        EXPECT_LE(t, after);
    }
}

}  // namespace
