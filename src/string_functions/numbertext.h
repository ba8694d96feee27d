// Numbers as text under a checked printf-style format; NULL for a NULL
// argument or a rejected format.
#pragma once

#include "udf/frame.h"

UDF_EXPORT char* inttostr(const ISC_LONG* n, const char* format);
UDF_EXPORT char* floattostr(const double* x, const char* format);
