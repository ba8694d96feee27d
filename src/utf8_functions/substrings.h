// UTF-8 substrings by unit position: left, right, mid, one unit removed,
// units replaced by an insert, the text reversed, runs of a unit squeezed.
// Positions are 0-based UTF-16 unit offsets (u_strstuff: 1-based). Every
// result is a new buffer for the server; NULL for any NULL argument.
#pragma once

#include "udf/frame.h"

UDF_EXPORT char* u_left(const char* s, const ISC_LONG* count);
UDF_EXPORT char* u_right(const char* s, const ISC_LONG* count);
UDF_EXPORT char* u_mid(const char* s, const ISC_LONG* start, const ISC_LONG* count);
// NULL for the empty text; unchanged for a position outside the text.
UDF_EXPORT char* u_strrm(const char* s, const ISC_LONG* pos);
// count units from the 1-based pos replaced by insert; a negative count
// removes nothing.
UDF_EXPORT char* u_strstuff(const char* s, const ISC_LONG* pos, const ISC_LONG* count, const char* insert);
// Reversed by character: a surrogate pair keeps its order.
UDF_EXPORT char* u_reverse(const char* s);
// Every run of c's first unit reduced to one; NULL for an empty c.
UDF_EXPORT char* u_repeattrim(const char* s, const char* c);
