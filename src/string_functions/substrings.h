// Substrings by position, positions of a pattern, repetition, length and the
// strings of one special character. Every result is a new buffer for the
// server; NULL for any NULL argument.
#pragma once

#include "udf/frame.h"

// Substrings: 0-based start (mid, strcopy) or 1-based start (mid1), count bytes.
UDF_EXPORT char* mid(const char* s, const ISC_LONG* start, const ISC_LONG* count);
UDF_EXPORT char* strcopy(const char* s, const ISC_LONG* start, const ISC_LONG* count);
UDF_EXPORT char* mid1(const char* s, const ISC_LONG* start, const ISC_LONG* count);
UDF_EXPORT char* left(const char* s, const ISC_LONG* n);
UDF_EXPORT char* right(const char* s, const ISC_LONG* n);

// Position of pattern in s: strpos 1-based, the others 0-based; the ...null
// forms answer NULL when pattern is absent.
UDF_EXPORT ISC_LONG* strpos(const char* pattern, const char* s);
UDF_EXPORT ISC_LONG* strsub(const char* pattern, const char* s);
UDF_EXPORT ISC_LONG* strsubnull(const char* pattern, const char* s);
UDF_EXPORT ISC_LONG* substr(const char* s, const char* pattern);
UDF_EXPORT ISC_LONG* substrnull(const char* s, const char* pattern);

// Repetition and length.
UDF_EXPORT char* strrepeat(const char* s, const ISC_LONG* n);
UDF_EXPORT char* strofchar(const char* s, const ISC_LONG* n);
UDF_EXPORT char* space(const ISC_LONG* n);
UDF_EXPORT ISC_LONG* stringlength(const char* s);

// Strings of one special character.
UDF_EXPORT char* sqm();
UDF_EXPORT char* dqm();
UDF_EXPORT char* nbsp();
UDF_EXPORT char* tab();
UDF_EXPORT char* lf();
UDF_EXPORT char* crlf();
UDF_EXPORT char* character(const ISC_LONG* n);

// The argument handed back (its buffer is the result).
UDF_EXPORT char* r_c(char* a);
