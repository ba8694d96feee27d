// The library's version text.
#pragma once

#include "udf/frame.h"

// New result buffer for the server.
UDF_EXPORT char* version();
