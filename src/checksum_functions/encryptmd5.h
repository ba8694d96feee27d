// The MD5 digest of a text as 32 lower-case hexadecimal digits.
#pragma once

#include "udf/frame.h"

// New result buffer for the server; NULL for NULL.
UDF_EXPORT char* encryptmd5(const char* text);
