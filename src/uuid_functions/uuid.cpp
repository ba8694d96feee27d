// The UUID SQL functions and the conversions between the UUID record, its
// canonical text and its compressed text.
#include "uuid_functions/uuid.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "udf/registry.h"
#include "uuid_functions/sysdep.h"

// Converts the 16-byte record to and from two texts: hyphenated hexadecimal, and 22 base-64 digits
// taken from this alphabet. The SQL functions fill a local record, either from the generator or by
// checking and parsing their argument, and then format it into a buffer from udf::result_alloc.
// The checks have to run before guid_to__uuid and uuid_to__uuid, which read fixed offsets without
// looking for the end of the text. This table and sq_to_int are inverses and must change together,
// or stored compressed texts would read back as other UUIDs.
UDF_EXPORT const char urlchars[65] = "!*0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

namespace {

constexpr char kNoUuid[] = "Input no RFC4122 UUID";
constexpr char kNoCompressed[] = "Input no compressed UUID";
constexpr std::size_t kGuidLength = 36;
// 22 digits of 6 bits hold 132 bits, 4 more than a UUID has, so the first digit carries just the
// top 2 bits.
constexpr std::size_t kCompressedLength = 22;

using u128 = unsigned __int128;

constexpr char kHex[] = "0123456789abcdef";

// Writes exactly the given number of digits, highest first with leading zeros, and returns the
// place after them without a terminator: 0x1f in 4 digits gives "001f".
char* put_hex(char* p, std::uint64_t v, int digits) {
    for (int i = digits - 1; i >= 0; --i) *p++ = kHex[(v >> (4 * i)) & 15];
    return p;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One piece of the canonical text read the way strtol(piece, 16) reads it: an
// optional sign, then hexadecimal digits up to the first other character
// (check_uuid lets '-' stand anywhere, so "-1f" and "1-2f" can occur).
std::uint64_t hex_piece(const char* s, int n) {
    int i = 0;
    bool negative = false;
    if (i < n && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    std::uint64_t v = 0;
    for (; i < n && hex_value(s[i]) >= 0; ++i) v = v * 16 + static_cast<std::uint64_t>(hex_value(s[i]));
    // Negation wraps in 64 bits and the caller's cast keeps the low part: "-1" read as a node byte
    // becomes 0xFF. A piece without digits gives 0.
    return negative ? ~v + 1 : v;
}

// Puts the node on top and time_low at the bottom, with clock_seq_low above
// clock_seq_hi_and_reserved. from_number undoes exactly this order. For
// 12345678-9abc-1def-8123-456789abcdef the number is 456789abcdef 23 81 1def 9abc 12345678 in
// hexadecimal.
u128 to_number(const uuid_record& u) {
    u128 v = 0;
    for (int i = 0; i < 6; ++i) v = (v << 8) | u.node[i];
    v = (v << 8) | u.clock_seq_low;
    v = (v << 8) | u.clock_seq_hi_and_reserved;
    v = (v << 16) | u.time_hi_and_version;
    v = (v << 16) | u.time_mid;
    v = (v << 32) | u.time_low;
    return v;
}

// Takes the fields off the low end, the reverse of the order in which to_number pushed them; each
// cast keeps one field's width before the shift drops it.
void from_number(u128 v, uuid_record* u) {
    u->time_low = static_cast<std::uint32_t>(v);
    v >>= 32;
    u->time_mid = static_cast<std::uint16_t>(v);
    v >>= 16;
    u->time_hi_and_version = static_cast<std::uint16_t>(v);
    v >>= 16;
    u->clock_seq_hi_and_reserved = static_cast<std::uint8_t>(v);
    v >>= 8;
    u->clock_seq_low = static_cast<std::uint8_t>(v);
    v >>= 8;
    // The lowest remaining byte is the last node byte, hence the loop from 5 down.
    for (int i = 5; i >= 0; --i, v >>= 8) u->node[i] = static_cast<std::uint8_t>(v);
}

// The prefix of s, up to limit characters, whose characters satisfy pred.
template <class Pred>
std::size_t count_while(const char* s, std::size_t limit, Pred pred) {
    // Stops at the terminator, so a text shorter than limit is never read past its end.
    std::size_t n = 0;
    while (n < limit && s[n] && pred(static_cast<unsigned char>(s[n]))) ++n;
    return n;
}

// Counting up to 37 tells 36 matching characters from more: 40 hexadecimal digits count 37 and
// fail, while 36 followed by a blank count 36 and pass. Hyphen positions are not looked at.
bool is_guid(const char* s) {
    return count_while(s, kGuidLength + 1, [](unsigned char c) { return std::isxdigit(c) || c == '-'; }) == kGuidLength;
}

// The same counting with a limit of 23, so a 23rd letter or digit fails the text and a trailing
// blank does not.
bool is_compressed(const char* s) {
    return count_while(s, kCompressedLength + 1,
                       [](unsigned char c) { return std::isalnum(c) || c == '!' || c == '*'; }) == kCompressedLength;
}

// A compressed text that passes the check and whose 22 characters are all
// digits of urlchars (in a locale with more letters than ASCII the check
// alone lets other bytes through).
bool expand(const char* s, uuid_record* u) {
    // The length check comes first because the loop below reads 22 characters without testing for
    // the end.
    if (!s || !is_compressed(s)) return false;
    for (std::size_t i = 0; i < kCompressedLength; ++i)
        if (sq_to_int(s[i]) < 0) return false;
    uuid_to__uuid(s, u);
    return true;
}

// A true result means that u is filled; on false u is left untouched. The null test lets callers
// pass their argument straight in.
bool parse_guid(const char* s, uuid_record* u) {
    if (!s || !is_guid(s)) return false;
    guid_to__uuid(s, u);
    return true;
}

// 36 characters and the terminator; nullptr when no buffer can be had.
char* new_guid(const uuid_record& u) {
    auto* r = static_cast<char*>(udf::result_alloc(37));
    return r ? _uuid_to_guid(&u, r) : nullptr;
}

char* new_compressed(const uuid_record& u) {
    auto* r = static_cast<char*>(udf::result_alloc(23));
    return r ? _uuid_to_uuid(&u, r) : nullptr;
}

// size must cover the text and its terminator, since strcpy does not check: the two messages need
// 22 and 25 bytes.
char* message(const char* text, std::size_t size) {
    auto* r = static_cast<char*>(udf::result_alloc(size));
    if (r) std::strcpy(r, text);
    return r;
}

// size must be at least 18: six pairs of digits, five colons and the terminator.
char* node_text(const uuid_record& u, std::size_t size) {
    auto* r = static_cast<char*>(udf::result_alloc(size));
    if (!r) return nullptr;
    char* p = r;
    for (int i = 0; i < 6; ++i) {
        if (i) *p++ = ':';
        p = put_hex(p, u.node[i], 2);
    }
    *p = '\0';
    return r;
}

// The struct tm comes from malloc and is freed here once gen_ib_date has used it. A creation time
// that cannot be represented gives nullptr.
ISC_QUAD* creation_time(const uuid_record& u) {
    struct tm* t = get__uuid_timestamp(&u);
    if (!t) return nullptr;
    ISC_QUAD* r = gen_ib_date(t);
    std::free(t);
    return r;
}

}  // namespace

// out needs 37 bytes. The result is out itself, which lets new_guid return the call directly.
UDF_EXPORT char* _uuid_to_guid(const uuid_record* u, char* out) {
    char* p = put_hex(out, u->time_low, 8);
    *p++ = '-';
    p = put_hex(p, u->time_mid, 4);
    *p++ = '-';
    p = put_hex(p, u->time_hi_and_version, 4);
    *p++ = '-';
    // The two clock sequence bytes form the fourth group together, so no hyphen goes between them.
    p = put_hex(p, u->clock_seq_hi_and_reserved, 2);
    p = put_hex(p, u->clock_seq_low, 2);
    *p++ = '-';
    for (int i = 0; i < 6; ++i) p = put_hex(p, u->node[i], 2);
    *p = '\0';
    return out;
}

// Needs 36 readable characters. The positions 8, 13, 18 and 23 are skipped unread, and the last
// node byte comes from 34 and 35.
UDF_EXPORT uuid_record* guid_to__uuid(const char* s, uuid_record* u) {
    u->time_low = static_cast<std::uint32_t>(hex_piece(s, 8));
    u->time_mid = static_cast<std::uint16_t>(hex_piece(s + 9, 4));
    u->time_hi_and_version = static_cast<std::uint16_t>(hex_piece(s + 14, 4));
    u->clock_seq_hi_and_reserved = static_cast<std::uint8_t>(hex_piece(s + 19, 2));
    u->clock_seq_low = static_cast<std::uint8_t>(hex_piece(s + 21, 2));
    for (int i = 0; i < 6; ++i) u->node[i] = static_cast<std::uint8_t>(hex_piece(s + 24 + 2 * i, 2));
    return u;
}

// out needs 23 bytes. The shift runs from 126 for the first digit down to 0 for the last. With
// 0x4567... on top, the leading bits 01, 000101 and 011001 are 1, 5 and 25, which gives "*3N".
UDF_EXPORT char* _uuid_to_uuid(const uuid_record* u, char* out) {
    const u128 v = to_number(*u);
    for (std::size_t i = 0; i < kCompressedLength; ++i)
        out[i] = urlchars[static_cast<unsigned>(v >> (6 * (kCompressedLength - 1 - i))) & 63];
    out[kCompressedLength] = '\0';
    return out;
}

UDF_EXPORT uuid_record* uuid_to__uuid(const char* s, uuid_record* u) {
    // Two bits here and 21 times six below make exactly 128. Higher values of the first digit are
    // folded: '2' has the value 4, and 4 & 3 is 0, the same as '!'.
    u128 v = static_cast<u128>(sq_to_int(s[0]) & 3);
    for (std::size_t i = 1; i < kCompressedLength; ++i) v = (v << 6) | static_cast<u128>(sq_to_int(s[i]) & 63);
    from_number(v, u);
    return u;
}

// The values run 0, 1, then 2 to 11 for digits, 12 to 37 for capitals and 38 to 63 for small
// letters. The explicit ranges do not depend on the locale, which is why expand() can use -1 to
// reject letters that isalnum accepted.
UDF_EXPORT int sq_to_int(char c) {
    if (c == '!') return 0;
    if (c == '*') return 1;
    if (c >= '0' && c <= '9') return c - '0' + 2;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 12;
    if (c >= 'a' && c <= 'z') return c - 'a' + 38;
    return -1;
}

UDF_EXPORT struct tm* get__uuid_timestamp(const uuid_record* u) {
    // The XOR removes the version bit when it is set: 0x11de becomes 0x01de. With the bit clear it
    // would add it instead, so the callers test bit 12 first.
    const std::uint64_t t = (static_cast<std::uint64_t>(u->time_hi_and_version ^ 0x1000) << 48) |
                            (static_cast<std::uint64_t>(u->time_mid) << 32) | u->time_low;
    // Whole seconds since 1970 in 64 bits, rounded down (before 1970 too).
    std::int64_t seconds;
    // Both branches subtract the smaller from the larger because the values are unsigned. One
    // interval before 1970 gives (1 + 9999999) / 10000000 = 1, hence second -1 and not 0.
    if (t >= kUuidEpochOffset) seconds = static_cast<std::int64_t>((t - kUuidEpochOffset) / 10000000u);
    else seconds = -static_cast<std::int64_t>((kUuidEpochOffset - t + 9999999u) / 10000000u);
    const time_t secs = static_cast<time_t>(seconds);
    struct tm b;
    // A 60-bit timestamp ends in the year 5236, but a compressed UUID may have higher version bits
    // left in t, which can carry the year beyond 9999.
    if (!localtime_r(&secs, &b) || b.tm_year + 1900 < 1 || b.tm_year + 1900 > 9999) return nullptr;
    // b is local, so the result is a malloc copy that the caller frees.
    auto* r = static_cast<struct tm*>(std::malloc(sizeof(struct tm)));
    if (r) *r = b;
    return r;
}

// ---- generating ----

UDF_EXPORT char* uuid1mac() {
    // The generator fills each field of the record, so it needs no initial value; the 0 asks for
    // the interface's node.
    uuid_record u;
    uuid_create_v1(&u, 0);
    return new_guid(u);
}

UDF_EXPORT char* uuid1maccompr() {
    uuid_record u;
    uuid_create_v1(&u, 0);
    return new_compressed(u);
}

UDF_EXPORT char* uuid1rand() {
    uuid_record u;
    // The 1 asks for the random node, whose first byte has 0x80 set; that bit later makes
    // uuidversion answer 'V1b' and uuid1macmac NULL.
    uuid_create_v1(&u, 1);
    return new_guid(u);
}

UDF_EXPORT char* uuid1randcompr() {
    uuid_record u;
    uuid_create_v1(&u, 1);
    return new_compressed(u);
}

UDF_EXPORT char* uuid4() {
    uuid_record u;
    uuid_create_v4(&u);
    return new_guid(u);
}

UDF_EXPORT char* uuid4compr() {
    uuid_record u;
    uuid_create_v4(&u);
    return new_compressed(u);
}

// ---- converting and reading ----

UDF_EXPORT char* compressuuid(const char* guid) {
    // NULL in gives NULL out, whereas a malformed text gives the message as an ordinary result;
    // callers have to compare the text to notice it.
    if (udf::any_null(guid)) return nullptr;
    uuid_record u;
    if (!parse_guid(guid, &u)) return message(kNoUuid, 23);
    return new_compressed(u);
}

UDF_EXPORT char* expanduuidcompr(const char* compressed) {
    if (udf::any_null(compressed)) return nullptr;
    uuid_record u;
    // The message is 24 characters long and so fits the declared result of 36.
    if (!expand(compressed, &u)) return message(kNoCompressed, 37);
    return new_guid(u);
}

UDF_EXPORT char* uuidversion(const char* guid) {
    if (udf::any_null(guid)) return nullptr;
    // Reads no further than the first two node digits at 24 and 25. The text is not checked as a
    // whole, so a prefix that reaches the version digit at 14 is enough.
    const std::size_t n = strnlen(guid, 26);
    if (n < 15) return nullptr;
    const char v = guid[14];
    // The zeros after v end the text at two characters unless the branch below fills in the third.
    char text[4] = {'V', v, '\0', '\0'};
    if (v == '1') {
        if (n < 26 || hex_value(guid[24]) < 0 || hex_value(guid[25]) < 0) return nullptr;
        const int first_node_byte = hex_value(guid[24]) * 16 + hex_value(guid[25]);
        // Tests the mark that the generator sets on a random node: "45" is 0x45 with the bit
        // clear, giving 'a', while "80" gives 'b'.
        text[2] = (first_node_byte & 0x80) ? 'b' : 'a';
    }
    auto* r = static_cast<char*>(udf::result_alloc(254));
    if (r) std::memcpy(r, text, sizeof text);
    return r;
}

UDF_EXPORT char* uuid1macmac(const char* guid) {
    uuid_record u;
    // parse_guid stands first: it rejects NULL and establishes the length that makes guid[14]
    // readable.
    if (!parse_guid(guid, &u) || guid[14] != '1' || (u.node[0] & 0x80)) return nullptr;
    return node_text(u, 18);
}

UDF_EXPORT char* uuid1maccomprmac(const char* compressed) {
    uuid_record u;
    // The compressed text has no version character to look at, so bit 12 of the decoded field is
    // tested: 0x1def has it, 0x4def does not.
    if (!expand(compressed, &u) || !(u.time_hi_and_version & 0x1000) || (u.node[0] & 0x80)) return nullptr;
    return node_text(u, 19);
}

UDF_EXPORT ISC_QUAD* uuid1timestamp(const char* guid) {
    uuid_record u;
    // The character and the parsed value can differ: a third group "1-2f" starts with '1' but
    // reads as 0x0001, without bit 12, and gives NULL.
    if (!parse_guid(guid, &u) || guid[14] != '1' || !(u.time_hi_and_version & 0x1000)) return nullptr;
    return creation_time(u);
}

UDF_EXPORT ISC_QUAD* uuid1comprtimestamp(const char* compressed) {
    uuid_record u;
    if (!expand(compressed, &u) || !(u.time_hi_and_version & 0x1000)) return nullptr;
    return creation_time(u);
}

// The null test keeps is_guid from reading through a null pointer.
UDF_EXPORT ISC_LONG check_uuid(const char* text) { return text && is_guid(text) ? 1 : 0; }

UDF_EXPORT ISC_LONG check_uuidcompr(const char* text) { return text && is_compressed(text) ? 1 : 0; }

namespace {
// One argument description shared by the functions that take a text, canonical or compressed.
constexpr udf::reg::Arg kUuid = udf::reg::cstring("uuid", udf::reg::kShort, udf::reg::Charset::None);
}  // namespace

// Declared lengths leave out the terminator, so 36 and 22 here go with buffers of 37 and 23 bytes;
// change both together. The generating functions are marked not_deterministic because each call
// has to produce a new value. The two check functions carry null_is_value, matching their code,
// which answers 0 for NULL.
UDF_REGISTER_WITH_INTERNALS(
    UDF_INTERNALS("urlchars", "_uuid_to_guid", "guid_to__uuid", "_uuid_to_uuid", "uuid_to__uuid", "sq_to_int",
                  "get__uuid_timestamp"),
    UDF_FUNCTION(uuid1mac, ret_cstring(36, Charset::None), {})
        .not_deterministic()
        .doc("A new version-1 UUID (time and the hardware address of eth0) in the canonical 36-character form.")
        .example("uuidversion(uuid1mac()) IN ('V1a', 'V1b')", "true"),
    UDF_FUNCTION(uuid1maccompr, ret_cstring(22, Charset::None), {})
        .not_deterministic()
        .doc("A new version-1 UUID with the hardware address of eth0, in the compressed 22-character form.")
        .example("check_uuidcompr(uuid1maccompr())", "1"),
    UDF_FUNCTION(uuid1rand, ret_cstring(36, Charset::None), {})
        .not_deterministic()
        .doc("A new version-1 UUID with the process's random node (first node byte 0x80 or above), canonical form.")
        .example("uuidversion(uuid1rand())", "V1b"),
    UDF_FUNCTION(uuid1randcompr, ret_cstring(22, Charset::None), {})
        .not_deterministic()
        .doc("A new version-1 UUID with the random node, compressed form.")
        .example("uuidversion(expanduuidcompr(uuid1randcompr()))", "V1b"),
    UDF_FUNCTION(uuid4, ret_cstring(36, Charset::None), {})
        .not_deterministic()
        .doc("A new version-4 (random) UUID in the canonical form; the bits come from the kernel's random source.")
        .example("uuidversion(uuid4())", "V4"),
    UDF_FUNCTION(uuid4compr, ret_cstring(22, Charset::None), {})
        .not_deterministic()
        .doc("A new version-4 UUID in the compressed form.")
        .example("CHAR_LENGTH(uuid4compr())", "22"),
    UDF_FUNCTION(compressuuid, ret_cstring(22, Charset::None), {kUuid})
        .doc("The compressed form of a canonical UUID text; \"Input no RFC4122 UUID\" for any other text.")
        .example("compressuuid('12345678-9abc-1def-8123-456789abcdef')", "*3NsafnSwXUFrjafkGB3Ns")
        .example("compressuuid('hello')", "Input no RFC4122 UUID"),
    UDF_FUNCTION(expanduuidcompr, ret_cstring(36, Charset::None), {kUuid})
        .doc("The canonical form of a compressed UUID text; \"Input no compressed UUID\" for any other text.")
        .example("expanduuidcompr('*3NsafnSwXUFrjafkGB3Ns')", "12345678-9abc-1def-8123-456789abcdef"),
    UDF_FUNCTION(uuidversion, ret_cstring(3, Charset::None), {kUuid})
        .doc("'V1a' (version 1, interface address), 'V1b' (version 1, random node) or 'V' and the version digit. "
             "NULL for a text too short to hold the version (or, for version 1, the first node byte).")
        .example("uuidversion('12345678-9abc-1def-8123-456789abcdef')", "V1a")
        .example("uuidversion('12345678-9abc-4def-8123-456789abcdef')", "V4"),
    UDF_FUNCTION(uuid1macmac, ret_cstring(17, Charset::None), {kUuid})
        .doc("The node of a version-1 UUID as an interface address; NULL for other versions, a random node or a "
             "malformed text.")
        .example("uuid1macmac('12345678-9abc-1def-8123-456789abcdef')", "45:67:89:ab:cd:ef"),
    UDF_FUNCTION(uuid1maccomprmac, ret_cstring(17, Charset::None), {kUuid})
        .doc("The same for a compressed UUID (version bit 12 set).")
        .example("uuid1maccomprmac('*3NsafnSwXUFrjafkGB3Ns')", "45:67:89:ab:cd:ef"),
    UDF_FUNCTION(uuid1timestamp, ret(Type::Timestamp), {kUuid})
        .doc("The creation time of a version-1 UUID in whole seconds, in the server's time zone; NULL for other "
             "versions or a malformed text.")
        .example("uuid1timestamp('6f209880-a9dc-11de-8123-456789abcdef')", "2009-09-25 14:05:09.0000"),
    UDF_FUNCTION(uuid1comprtimestamp, ret(Type::Timestamp), {kUuid})
        .doc("The creation time of a compressed UUID whose version bit 12 is set.")
        .example("uuid1comprtimestamp(compressuuid('6f209880-a9dc-11de-8123-456789abcdef'))", "2009-09-25 14:05:09.0000"),
    UDF_FUNCTION(check_uuid, by_value(Type::Integer), {kUuid})
        .null_is_value()
        .doc("1 when the text starts with exactly 36 hexadecimal digits and hyphens, else 0 (NULL gives 0).")
        .example("check_uuid('12345678-9abc-1def-8123-456789abcdef')", "1")
        .example("check_uuid(NULL)", "0"),
    UDF_FUNCTION(check_uuidcompr, by_value(Type::Integer), {kUuid})
        .null_is_value()
        .doc("1 when the text starts with exactly 22 letters, digits, '!' or '*', else 0 (NULL gives 0).")
        .example("check_uuidcompr('*3NsafnSwXUFrjafkGB3Ns')", "1")
        .example("check_uuidcompr('hello')", "0"))
