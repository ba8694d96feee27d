// UTF-8 case mapping and comparison through ICU: full case mapping of the
// root locale (upper of 'ß' is 'SS'), proper case by simple mappings, and
// comparison in code point order. New buffers for the server; NULL for any
// NULL argument.
#pragma once

#include "udf/frame.h"

// Upper case (flag nonzero) or lower case (flag zero) of the whole text.
UDF_EXPORT char* u_low_up(const char* s, int flag);
UDF_EXPORT char* u_upper(const char* s);
UDF_EXPORT char* u_lower(const char* s);
// The first letter or digit of every word in upper case, the rest in lower.
UDF_EXPORT char* u_propercase(const char* s);
// Negative, 0 or positive as a sorts before, equal to or after b in code
// point order.
UDF_EXPORT ISC_LONG* u_rstrcmp(const char* a, const char* b);
