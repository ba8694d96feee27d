// Weekday and month names in the 29 languages of the language index, and the
// SQL functions that name a timestamp's weekday or month. The names are
// Latin-1 bytes; results are new 256-byte buffers for the server, "???" for an
// unknown language code, NULL for any NULL argument or a date outside
// 0001-01-01 .. 9999-12-31.
#pragma once

#include <cstddef>

#include "udf/frame.h"

namespace udf::names {
inline constexpr std::size_t kLanguages = 29;
// Every name result is a buffer of this size (the text and its NUL).
inline constexpr std::size_t kNameBuffer = 256;
}  // namespace udf::names

// Rows by language index; weekdays Sunday first (tm_wday), months January
// first (tm_mon). Row 0 holds the names strftime writes in the C locale.
extern const char* const DOW[udf::names::kLanguages][7];       // long weekday names
extern const char* const DOWSHORT[udf::names::kLanguages][7];  // short weekday names
extern const char* const MONTH[udf::names::kLanguages][12];    // month names

// Names in the language of the code (see decode_language).
UDF_EXPORT char* cdowlonglang(const ISC_QUAD* ts, const char* code);
UDF_EXPORT char* cdowshortlang(const ISC_QUAD* ts, const char* code);  // cut after 4 bytes
UDF_EXPORT char* cmonthlonglang(const ISC_QUAD* ts, const char* code);
UDF_EXPORT char* cmonthshortlang(const ISC_QUAD* ts, const char* code);  // cut after 3 bytes; code "fr": Jun, Jul

// The same in English.
UDF_EXPORT char* cdowlong(const ISC_QUAD* ts);
UDF_EXPORT char* cdowshort(const ISC_QUAD* ts);
UDF_EXPORT char* cmonthlong(const ISC_QUAD* ts);
UDF_EXPORT char* cmonthshort(const ISC_QUAD* ts);
