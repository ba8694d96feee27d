// Padding, trimming, collapsing runs, filtering by a byte set and removing a
// byte of single-byte text. Every result is a new buffer for the server; NULL
// for a NULL argument (repeattrim: a NULL s).
#pragma once

#include "udf/frame.h"

// s padded with the fill text to width bytes (never shortened).
UDF_EXPORT char* padright(const char* s, const char* fill, const ISC_LONG* width);
UDF_EXPORT char* r_padright(const char* s, const ISC_LONG* width, const char* fill);
UDF_EXPORT char* padleft(const char* s, const char* fill, const ISC_LONG* width);
UDF_EXPORT char* r_padleft(const char* s, const ISC_LONG* width, const char* fill);
UDF_EXPORT char* padcenter(const char* s, const char* fill, const ISC_LONG* width);

// White space removed at the left, the right or both ends.
UDF_EXPORT char* ltrim(const char* s);
UDF_EXPORT char* rtrim(const char* s);
UDF_EXPORT char* lrtrim(const char* s);

// Runs of the byte c collapsed to one.
UDF_EXPORT char* repeattrim(const char* s, const char* c);

// The bytes of set removed (stripstring) or kept (stripstringhold, digits).
UDF_EXPORT char* stripstring(const char* s, const char* set);
UDF_EXPORT char* stripstringhold(const char* s, const char* set);
UDF_EXPORT char* digits(const char* s);

// s without the byte at 0-based position i.
UDF_EXPORT char* strrm(const char* s, const ISC_LONG* i);

// -1 when c is a byte of set, else 0 (also for c == '\0' or a null set).
UDF_EXPORT int findchar(char c, const char* set);
