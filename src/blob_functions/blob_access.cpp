// BLOB access: the record's sizes, the whole BLOB as text, concatenation of
// BLOBs and text, and text into a BLOB.
//
//   blobsegmentcount(b), blobmaxsegmentlength(b), blobsize(b)  INTEGER; NULL for a NULL BLOB
//   blobaspchar(b)            the text without trailing white space; NULL for a NULL BLOB
//   blobcat(a, b)             a's bytes, "\r\n", b's bytes (a NULL BLOB adds nothing)
//   blobcatstr(a, s)          a's bytes, "\r\n", s without trailing white space
//   strblob(s)                s without trailing white space (NULL: an empty segment)
//
// No read asks for more than its buffer holds, whatever the record announces:
// a BLOB that delivers more than its blob_total_length is read no further once
// that length has arrived (blobaspchar cuts it there exactly), one that
// delivers less reads as what it delivered.
#include "blob_functions/blob_access.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "udf/registry.h"

namespace {

using udf::blob::kMaxSegment;
using udf::blob::total_length;

constexpr char kSeparator[] = "\r\n";

bool is_space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Length of s[0, n) without its trailing white space.
std::size_t trimmed_length(const char* s, std::size_t n) {
    while (n > 0 && is_space(s[n - 1])) --n;
    return n;
}

void put_text(BLOBCALLBACK out, const char* s) { udf::blob::put_bytes(out, s, trimmed_length(s, std::strlen(s))); }

// Passes the segments of an input BLOB on to the result, one result segment
// per segment read, until the announced length has arrived or the BLOB ends.
// Reads ask for the low 16 bits of blob_max_segment, bounded by the scratch
// buffer; a record that announces 0 there gets full-size reads, so that a copy
// always advances.
void copy_segments(const blobcallback* in, BLOBCALLBACK out, unsigned char* scratch, std::size_t scratch_size) {
    const std::size_t total = total_length(in);
    if (total == 0) return;
    std::size_t size = static_cast<ISC_USHORT>(in->blob_max_segment);
    if (size == 0) size = kMaxSegment;
    size = std::min(size, scratch_size);
    std::size_t remaining = total;
    while (remaining > 0) {
        ISC_USHORT len = 0;
        if (!in->blob_get_segment(in->blob_handle, scratch, static_cast<ISC_USHORT>(size), &len)) break;
        const std::size_t got = std::min<std::size_t>(len, size);
        out->blob_put_segment(out->blob_handle, scratch, static_cast<ISC_USHORT>(got));
        remaining -= std::min(got, remaining);
    }
}

// One scratch buffer serves every read of a copy; no read is longer than a
// segment, so it never needs more than the larger input or 65,535 bytes.
unsigned char* scratch_for(std::size_t longest_input, std::size_t& size) {
    size = std::min(longest_input, kMaxSegment);
    return size ? static_cast<unsigned char*>(std::malloc(size)) : nullptr;
}

ISC_LONG* record_field(const blobcallback* b, ISC_LONG v) {
    if (!b->blob_handle) return nullptr;
    return udf::result_value<ISC_LONG>(v);
}

}  // namespace

namespace udf::blob {

void put_bytes(BLOBCALLBACK out, const char* p, std::size_t n) {
    const auto* u = reinterpret_cast<const ISC_UCHAR*>(p);
    do {
        const std::size_t k = std::min(n, kMaxSegment);
        out->blob_put_segment(out->blob_handle, u, static_cast<ISC_USHORT>(k));
        u += k;
        n -= k;
    } while (n > 0);
}

}  // namespace udf::blob

UDF_EXPORT char* intern_blobaspchar(const blobcallback* blob, int flag) {
    const std::size_t total = total_length(blob);
    auto* s = static_cast<char*>(udf::flag_alloc(flag, total + 1));
    if (!s) return nullptr;
    std::size_t filled = 0;
    while (filled < total) {
        const auto room = static_cast<ISC_USHORT>(std::min(total - filled, kMaxSegment));
        ISC_USHORT len = 0;
        if (!blob->blob_get_segment(blob->blob_handle, reinterpret_cast<ISC_UCHAR*>(s) + filled, room, &len)) break;
        filled += std::min(len, room);
    }
    std::memset(s + filled, 0, total + 1 - filled);
    s[trimmed_length(s, filled)] = '\0';
    return s;
}

UDF_EXPORT BLOBCALLBACK strblob(const char* text, BLOBCALLBACK out) {
    if (!out->blob_handle) return out;
    if (text) put_text(out, text);
    else udf::blob::put_bytes(out, "", 0);
    return out;
}

UDF_EXPORT ISC_LONG* blobsegmentcount(const blobcallback* b) { return record_field(b, b->blob_number_segments); }
UDF_EXPORT ISC_LONG* blobmaxsegmentlength(const blobcallback* b) { return record_field(b, b->blob_max_segment); }
UDF_EXPORT ISC_LONG* blobsize(const blobcallback* b) { return record_field(b, b->blob_total_length); }

UDF_EXPORT char* blobaspchar(const blobcallback* b) {
    if (!b->blob_handle) return nullptr;
    char* s = intern_blobaspchar(b, udf::kServerResult);
    if (s) udf::cut_overlong_result(s);
    return s;
}

UDF_EXPORT BLOBCALLBACK blobcat(const blobcallback* first, const blobcallback* second, BLOBCALLBACK out) {
    if (!out->blob_handle) return out;
    std::size_t size = 0;
    unsigned char* scratch = scratch_for(std::max(total_length(first), total_length(second)), size);
    if (size && !scratch) return nullptr;
    copy_segments(first, out, scratch, size);
    udf::blob::put_bytes(out, kSeparator, 2);
    copy_segments(second, out, scratch, size);
    std::free(scratch);
    return out;
}

UDF_EXPORT BLOBCALLBACK blobcatstr(const blobcallback* first, const char* text, BLOBCALLBACK out) {
    if (!out->blob_handle) return out;
    std::size_t size = 0;
    unsigned char* scratch = scratch_for(total_length(first), size);
    if (size && !scratch) return nullptr;
    copy_segments(first, out, scratch, size);
    std::free(scratch);
    udf::blob::put_bytes(out, kSeparator, 2);
    if (text) put_text(out, text);
    return out;
}

UDF_REGISTER_WITH_INTERNALS(
    UDF_INTERNALS("intern_blobaspchar"),
    UDF_FUNCTION(blobsegmentcount, ret(Type::Integer), {blob("blob_data")})
        .doc("The number of segments of the BLOB, from its record, without reading it.")
        .example("blobsegmentcount(CAST('abc' AS BLOB))", "1"),
    UDF_FUNCTION(blobmaxsegmentlength, ret(Type::Integer), {blob("blob_data")})
        .doc("The length in bytes of the BLOB's longest segment, from its record.")
        .example("blobmaxsegmentlength(CAST('abcd' AS BLOB))", "4"),
    UDF_FUNCTION(blobsize, ret(Type::Integer), {blob("blob_data")})
        .doc("The total length of the BLOB in bytes, from its record.")
        .example("blobsize(CAST('abc  ' AS BLOB))", "5")
        .example("blobsize(CAST('' AS BLOB))", "0"),
    UDF_FUNCTION(blobaspchar, ret_cstring(udf::kMaxCString, Charset::None), {blob("blob_data")})
        .doc("The whole BLOB as text, its bytes unchanged, without trailing white space and ending at a NUL byte; "
             "longer than 32,765 bytes is the server's string truncation error.")
        .example("'[' || blobaspchar(CAST('  a b  ' AS BLOB)) || ']'", "[  a b]"),
    UDF_FUNCTION(blobcat, ret_parameter(3), {blob("blob1"), blob("blob2"), blob()})
        .null_is_value()
        .doc("A new BLOB of blob1's bytes, a carriage return and line feed, and blob2's bytes; "
             "a NULL BLOB adds nothing, the separator is always written.")
        .example("blobcat(CAST('a' AS BLOB), CAST('b' AS BLOB))", "a\\x0D\\x0Ab")
        .example("blobcat(CAST('a' AS BLOB), NULL)", "a\\x0D\\x0A"),
    UDF_FUNCTION(blobcatstr, ret_parameter(3), {blob("blob_data"), cstring("text", kText, Charset::None), blob()})
        .null_is_value()
        .doc("A new BLOB of the BLOB's bytes, a carriage return and line feed, and the text without its trailing "
             "white space; NULL arguments add nothing.")
        .example("blobcatstr(CAST('x' AS BLOB), 'y  ')", "x\\x0D\\x0Ay"),
    UDF_FUNCTION(strblob, ret_parameter(2), {cstring("text", kText, Charset::None), blob()})
        .null_is_value()
        .doc("A BLOB of the text without its trailing white space, in one segment; NULL gives an empty BLOB, not "
             "NULL.")
        .example("strblob('abc ')", "abc")
        .example("strblob(NULL)", "(empty)"))
