// UTF-8 padding to a width in UTF-16 code units, with a fill text repeated
// from its start. New buffers for the server; NULL for any NULL argument.
#pragma once

#include "udf/frame.h"

UDF_EXPORT char* u_padleft(const char* s, const char* fill, const ISC_LONG* width);
UDF_EXPORT char* u_padright(const char* s, const char* fill, const ISC_LONG* width);
UDF_EXPORT char* u_padcenter(const char* s, const char* fill, const ISC_LONG* width);
