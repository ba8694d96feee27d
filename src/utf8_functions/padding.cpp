// UTF-8 padding: u_padleft, u_padright, u_padcenter.
//
// Widths count UTF-16 code units. The padding is the fill repeated from its
// first unit and cut after the units needed, on either side: u_padleft('x',
// 'ab', 6) is 'ababax' (the single-byte padleft ends its fill right before
// the text instead). u_padcenter puts the odd unit on the left. A text of
// width units or more, or an empty fill, comes back unchanged; a width beyond
// the longest CSTRING gives NULL instead of a huge allocation. A fill cut
// through a surrogate pair leaves half a character, written as U+FFFD.
#include "utf8_functions/padding.h"

#include <cstdint>
#include <cstring>

#include "udf/registry.h"
#include "utf8_functions/units.h"

namespace {

using udf::utf8::Units;

// n units of the fill repeated from its start.
void fill_units(UChar* dst, int64_t n, const UChar* fill, int64_t p) {
    if (n <= 0) return;
    const int64_t first = n < p ? n : p;
    std::memcpy(dst, fill, static_cast<std::size_t>(first) * sizeof(UChar));
    // Double what is written: the period stays p.
    int64_t done = first;
    while (done < n) {
        const int64_t k = done < n - done ? done : n - done;
        std::memcpy(dst + done, dst, static_cast<std::size_t>(k) * sizeof(UChar));
        done += k;
    }
}

enum class Side { Left, Right, Center };

char* pad(const char* s, const char* fill, ISC_LONG width, Side side) {
    Units text, f;
    if (!text.read(s) || !f.read(fill)) return nullptr;
    const int64_t n = text.size(), p = f.size();
    if (width <= n || p == 0) return udf::utf8::result(text);
    if (static_cast<std::size_t>(width) > udf::kMaxCString) return nullptr;
    Units out;
    if (!out.reserve(width)) return nullptr;
    UChar* o = out.data();
    const int64_t d = width - n;
    const int64_t before = side == Side::Left ? d : side == Side::Right ? 0 : d - d / 2;
    fill_units(o, before, f.data(), p);
    std::memcpy(o + before, text.data(), static_cast<std::size_t>(n) * sizeof(UChar));
    fill_units(o + before + n, d - before, f.data(), p);
    out.resize(width);
    return udf::utf8::result(out);
}

}  // namespace

UDF_EXPORT char* u_padleft(const char* s, const char* fill, const ISC_LONG* width) {
    if (udf::any_null(s, fill, width)) return nullptr;
    return pad(s, fill, *width, Side::Left);
}

UDF_EXPORT char* u_padright(const char* s, const char* fill, const ISC_LONG* width) {
    if (udf::any_null(s, fill, width)) return nullptr;
    return pad(s, fill, *width, Side::Right);
}

UDF_EXPORT char* u_padcenter(const char* s, const char* fill, const ISC_LONG* width) {
    if (udf::any_null(s, fill, width)) return nullptr;
    return pad(s, fill, *width, Side::Center);
}

namespace {
constexpr udf::reg::Arg utf8(const char* name) {
    return udf::reg::cstring(name, udf::reg::kUtf8Text, udf::reg::Charset::Utf8);
}
// Fill texts are short, as for the single-byte pad functions: the server
// zeroes every declared argument byte before each call.
constexpr udf::reg::Arg kFill = udf::reg::cstring("fill", udf::reg::kShort, udf::reg::Charset::Utf8);
constexpr udf::reg::Result kU8Result = udf::reg::ret_cstring(udf::reg::kUtf8Text, udf::reg::Charset::Utf8);
}  // namespace

UDF_REGISTER(
    UDF_FUNCTION(u_padleft, kU8Result, {utf8("text"), kFill, integer("width")})
        .smoke({"'äb'", "'*'", "5"})
        .doc("The text preceded by the fill, repeated from its start and cut to fit, to width UTF-16 code units; unchanged when it is already that wide or the fill is empty.")
        .example("u_padleft('äb', '*', 5)", "***äb")
        .example("u_padleft('x', 'ab', 6)", "ababax"),
    UDF_FUNCTION(u_padright, kU8Result, {utf8("text"), kFill, integer("width")})
        .smoke({"'äb'", "'*'", "5"})
        .doc("The text followed by the fill, repeated from its start and cut to fit, to width UTF-16 code units; unchanged when it is already that wide or the fill is empty.")
        .example("u_padright('äb', 'xy', 5)", "äbxyx")
        .example("u_padright('abcdef', '*', 3)", "abcdef"),
    UDF_FUNCTION(u_padcenter, kU8Result, {utf8("text"), kFill, integer("width")})
        .smoke({"'ab'", "'-'", "5"})
        .doc("The text with the fill on both sides to width UTF-16 code units, each side repeating the fill from its start; an odd unit goes to the left.")
        .example("u_padcenter('ab', '-', 5)", "--ab-"))
