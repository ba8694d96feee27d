// Replacement and spreadsheet quoting of single-byte text, shared by the
// string functions and the BLOB text functions.
#pragma once

#include "udf/frame.h"

// s with the first (*all == 0) or every occurrence of find replaced by repl.
// Matches are found left to right and never overlap; the replacement is not
// searched again. With *nocase != 0 bytes compare through StringUpTab. An
// empty find gives the empty string. flag != 0: a result buffer for the
// server; flag == 0: malloc memory the caller releases with free(). NULL when
// an argument is NULL or no memory can be had. Works for any length (the
// buffer is sized from the input, never from a fixed area).
UDF_EXPORT char* intern_replacestring(const char* s, const char* find, const char* repl, const ISC_LONG* all,
                                      const ISC_LONG* nocase, int flag);

// s as a quoted spreadsheet text field: in quotation marks, every quotation
// mark doubled, carriage returns dropped, at most 31,997 content bytes (a
// doubled mark is never split by that cut). Allocation by flag as above; NULL
// for a NULL s or when no memory can be had.
UDF_EXPORT char* intern_excelstring(const char* s, int flag);

// SQL functions; NULL for any NULL argument. replacestring and excelstring
// are the routines above with a result buffer for the server; replace
// replaces every occurrence.
UDF_EXPORT char* replacestring(const char* s, const char* find, const char* repl, const ISC_LONG* all,
                               const ISC_LONG* nocase);
UDF_EXPORT char* replace(const char* s, const char* find, const char* repl);
UDF_EXPORT char* excelstring(const char* s);

// Occurrences of pattern in s (r_stringcount takes them the other way round).
UDF_EXPORT ISC_LONG* stringcount(const char* s, const char* pattern);
UDF_EXPORT ISC_LONG* r_stringcount(const char* pattern, const char* s);

// Comparison: -1, 0 or 1 by unsigned bytes; 1 when equal, else 0.
UDF_EXPORT ISC_LONG* r_strcmp(const char* a, const char* b);
UDF_EXPORT ISC_LONG* equalstring(const char* a, const char* b);

// Each byte of from in s replaced by the byte at its place in to; count bytes
// at 1-based pos replaced by ins.
UDF_EXPORT char* convertsymbols(const char* s, const char* from, const char* to);
UDF_EXPORT char* strstuff(const char* s, const ISC_LONG* pos, const ISC_LONG* count, const char* ins);

namespace udf::str {
// The most content bytes between the quotation marks of intern_excelstring.
inline constexpr std::size_t kExcelMaxContent = 31997;
}  // namespace udf::str
