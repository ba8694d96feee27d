// UTF-8 words and lines; positions and widths count UTF-16 code units, white
// space is ICU's u_isspace. New buffers for the server; NULL for any NULL
// argument.
#pragma once

#include "udf/frame.h"

// The word at or after pos (a negative pos counts as 0); NULL when pos is at
// or after the end, the empty text when only white space follows.
UDF_EXPORT char* u_findword(const char* s, const ISC_LONG* pos);
// The next line of at most width units from start, broken before a
// white-space unit (which is left out), or cut hard at width.
UDF_EXPORT char* u_linewrap(const char* s, const ISC_LONG* start, const ISC_LONG* width);
