// Bit access and bitwise operators on 32-bit INTEGER values.
#pragma once

#include "udf/frame.h"

// value with bit 0..31 set (state 1) or cleared (state 0); value unchanged for
// any other bit number or state.
UDF_EXPORT ISC_LONG* r_setbit(const ISC_LONG* value, const ISC_LONG* bit, const ISC_LONG* state);
// Bit 0..31 of value, 0 or 1; -1 for any other bit number.
UDF_EXPORT ISC_LONG* r_getbit(const ISC_LONG* value, const ISC_LONG* bit);
// Shifts by count modulo 32: arithmetic to the right, dropping bits to the left.
UDF_EXPORT ISC_LONG* f_bin_shr(const ISC_LONG* value, const ISC_LONG* count);
UDF_EXPORT ISC_LONG* f_bin_shl(const ISC_LONG* value, const ISC_LONG* count);
UDF_EXPORT ISC_LONG* f_bin_not(const ISC_LONG* value);
UDF_EXPORT ISC_LONG* f_bin_xor(const ISC_LONG* a, const ISC_LONG* b);
UDF_EXPORT ISC_LONG* f_bin_or(const ISC_LONG* a, const ISC_LONG* b);
UDF_EXPORT ISC_LONG* f_bin_and(const ISC_LONG* a, const ISC_LONG* b);
