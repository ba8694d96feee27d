// Bit access and bitwise operators on 32-bit INTEGER values.
//
// Bits are handled as uint32_t and converted back (two's complement), so no
// shift is ever by 32 or more or of a negative value: every bit number and
// shift count is defined.
#include "math_functions/bits.h"

#include <cstdint>

#include "udf/registry.h"

namespace {

// The conversion is modulo 2^32 and keeps the bit pattern: -1 becomes 0xFFFFFFFF.
std::uint32_t bits_of(ISC_LONG v) { return static_cast<std::uint32_t>(v); }
// The way back for computed patterns: one with bit 31 set comes out negative, so 0x80000000 is
// returned as -2147483648.
ISC_LONG* bits_result(std::uint32_t v) { return udf::result_value(static_cast<ISC_LONG>(v)); }

}  // namespace

UDF_EXPORT ISC_LONG* r_setbit(const ISC_LONG* value, const ISC_LONG* bit, const ISC_LONG* state) {
    if (udf::any_null(value, bit, state)) return nullptr;
    // A bit number read as unsigned: negative numbers are above 31 too.
    const std::uint32_t b = bits_of(*bit);
    // This test must stay ahead of the shift below, which is undefined for 32 or more. A bit
    // number of -1 reads as 4294967295 and is turned away here as well.
    if (b > 31 || (*state != 0 && *state != 1)) return udf::result_value(*value);
    // The one is unsigned so that bit 31 can be reached. With value 5, bit 1 and state 1 the mask
    // is 2 and the result 7; with bit 0 and state 0 the mask is 1 and the result 4.
    const std::uint32_t mask = std::uint32_t{1} << b;
    return bits_result(*state ? bits_of(*value) | mask : bits_of(*value) & ~mask);
}

UDF_EXPORT ISC_LONG* r_getbit(const ISC_LONG* value, const ISC_LONG* bit) {
    if (udf::any_null(value, bit)) return nullptr;
    // -1 cannot be mistaken for a bit, and the test also keeps the shift below within 0 to 31.
    if (*bit < 0 || *bit > 31) return udf::result_value<ISC_LONG>(-1);
    // The wanted bit moves to position 0 and the others are masked off: for 5 and bit 2, 5 >> 2 is
    // 1. The shift is unsigned, so the sign bit needs no special care.
    return bits_result((bits_of(*value) >> *bit) & 1);
}

UDF_EXPORT ISC_LONG* f_bin_shr(const ISC_LONG* value, const ISC_LONG* count) {
    if (udf::any_null(value, count)) return nullptr;
    // The low five bits are the count modulo 32, for negative counts too: 33 gives 1 and -1 gives
    // 31.
    const unsigned c = bits_of(*count) & 31;
    // Arithmetic: the sign bit is copied into the vacated bits.
    const std::uint32_t v = bits_of(*value);
    // The fill holds c ones at the top. For -16 and 2, v >> c is 0x3FFFFFFC and the fill
    // 0xC0000000, together 0xFFFFFFFC, which is -4. A count of 0 must be left out, since 32 - c
    // would then be an undefined shift by 32.
    const std::uint32_t fill = (*value < 0 && c) ? ~std::uint32_t{0} << (32 - c) : 0;
    return bits_result((v >> c) | fill);
}

UDF_EXPORT ISC_LONG* f_bin_shl(const ISC_LONG* value, const ISC_LONG* count) {
    if (udf::any_null(value, count)) return nullptr;
    // A count of 32 becomes 0 and leaves the value as it is. The sign is not preserved: 3 shifted
    // by 31 loses its upper one and gives -2147483648.
    return bits_result(bits_of(*value) << (bits_of(*count) & 31));
}

UDF_EXPORT ISC_LONG* f_bin_not(const ISC_LONG* value) {
    if (udf::any_null(value)) return nullptr;
    // In two's complement this equals -value - 1, so 5 gives -6.
    return bits_result(~bits_of(*value));
}

UDF_EXPORT ISC_LONG* f_bin_xor(const ISC_LONG* a, const ISC_LONG* b) {
    if (udf::any_null(a, b)) return nullptr;
    // The sign bit takes part like the others: operands of different sign give a negative result,
    // and -1 as one operand gives the complement of the other.
    return bits_result(bits_of(*a) ^ bits_of(*b));
}

UDF_EXPORT ISC_LONG* f_bin_or(const ISC_LONG* a, const ISC_LONG* b) {
    if (udf::any_null(a, b)) return nullptr;
    // One negative operand is enough for a negative result: -8 and 3 give -5.
    return bits_result(bits_of(*a) | bits_of(*b));
}

UDF_EXPORT ISC_LONG* f_bin_and(const ISC_LONG* a, const ISC_LONG* b) {
    if (udf::any_null(a, b)) return nullptr;
    // The result is negative only if both operands are: -8 and 13 give 8.
    return bits_result(bits_of(*a) & bits_of(*b));
}

// The examples cover the edges the functions branch on, such as bits 31 and 32 and shift counts of
// 32 and 33, so a changed range test or mask has to be matched here.
UDF_REGISTER(UDF_FUNCTION(r_setbit, ret(Type::Integer), {integer("number"), integer("bit_no"), integer("state")})
                 .smoke({"5", "1", "1"})
                 .doc("number with bit bit_no (0 to 31) set (state 1) or cleared (state 0); number unchanged for any other "
                      "bit_no or state.")
                 .example("r_setbit(0, 3, 1)", "8")
                 .example("r_setbit(0, 31, 1)", "-2147483648")
                 .example("r_setbit(5, 32, 1)", "5"),
             UDF_FUNCTION(r_getbit, ret(Type::Integer), {integer("number"), integer("bit_no")})
                 .doc("Bit bit_no (0 to 31) of number, 0 or 1; -1 for any other bit_no.")
                 .example("r_getbit(5, 0)", "1")
                 .example("r_getbit(-1, 31)", "1")
                 .example("r_getbit(5, -1)", "-1"),
             UDF_FUNCTION(f_bin_shr, ret(Type::Integer), {integer("number"), integer("shift")})
                 .doc("number shifted right arithmetically (the sign bit copied in) by shift modulo 32.")
                 .example("f_bin_shr(-16, 2)", "-4")
                 .example("f_bin_shr(16, 33)", "8"),
             UDF_FUNCTION(f_bin_shl, ret(Type::Integer), {integer("number"), integer("shift")})
                 .doc("number shifted left by shift modulo 32; bits shifted out are dropped, the result is read as a "
                      "signed 32-bit value.")
                 .example("f_bin_shl(1, 31)", "-2147483648")
                 .example("f_bin_shl(1, 32)", "1"),
             UDF_FUNCTION(f_bin_not, ret(Type::Integer), {integer("number")})
                 .doc("The bitwise complement of number.")
                 .example("f_bin_not(0)", "-1"),
             UDF_FUNCTION(f_bin_xor, ret(Type::Integer), {integer("number1"), integer("number2")})
                 .doc("number1 and number2 combined by bitwise exclusive or.")
                 .example("f_bin_xor(12, 10)", "6"),
             UDF_FUNCTION(f_bin_or, ret(Type::Integer), {integer("number1"), integer("number2")})
                 .doc("number1 and number2 combined by bitwise or.")
                 .example("f_bin_or(12, 10)", "14"),
             UDF_FUNCTION(f_bin_and, ret(Type::Integer), {integer("number1"), integer("number2")})
                 .doc("number1 and number2 combined by bitwise and.")
                 .example("f_bin_and(12, 10)", "8"))
