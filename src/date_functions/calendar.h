// The ISO week number of a timestamp (SQL); the calendar core is shared/calendar.h.
#pragma once

#include "udf/frame.h"

// SQL: ISO week number of a timestamp.
UDF_EXPORT ISC_LONG* kalenderwoche(const ISC_QUAD* ts);
