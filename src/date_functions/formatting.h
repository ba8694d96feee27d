// Timestamps as text under a format: strftime's directives in the C locale
// (datetostr), the same with the names put into one of the 29 languages
// (datetostrlang), and a small format language with German names (gformatd).
// Results are new 256-byte buffers for the server holding at most 255 bytes;
// NULL for any NULL argument or a date outside 0001-01-01 .. 9999-12-31.
#pragma once

#include "udf/frame.h"

// strftime of the format; the empty string when the text would pass 255 bytes.
UDF_EXPORT char* datetostr(const ISC_QUAD* ts, const char* format);
// datetostr with every English weekday and month name replaced by the names
// of the language; "???" for an unknown code. Cut at 255 bytes.
UDF_EXPORT char* datetostrlang(const ISC_QUAD* ts, const char* format, const char* code);
// d dd ddd dddd, m mm mmm mmmm, yy yyyy, h hh, n nn, s ss; anything else is
// copied. Cut at 255 bytes.
UDF_EXPORT char* gformatd(const char* format, const ISC_QUAD* ts);

// text with every occurrence of pattern (left to right, not overlapping)
// replaced by replacement: new working memory the caller releases with free().
// An empty pattern replaces nothing. NULL when no memory.
UDF_EXPORT char* replstr(const char* text, const char* pattern, const char* replacement);
