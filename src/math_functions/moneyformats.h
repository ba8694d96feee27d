// Numbers as text with fixed decimals, chosen separators, money and units.
#pragma once

#include "udf/frame.h"

// "%.*f" of x (six decimals for a negative count); NULL beyond 256 characters.
UDF_EXPORT char* fixedpoint(const double* x, const ISC_LONG* decimals);
// x rounded by intern_zahlrunden to decimals (0 for a negative count), with the
// decimal separator and a thousands separator every three integer digits;
// NULL beyond 256 characters.
UDF_EXPORT char* fixedpointlang(const double* x, const ISC_LONG* decimals, const char* decsep, const char* thousep);
// "%.2f EUR", "$%.2f"; NULL beyond 34 characters.
UDF_EXPORT char* euroval(const double* x);
UDF_EXPORT char* dollarval(const double* x);
// "%.2f %s" of x and the unit, cut to 33 characters; NULL when x itself takes
// more than 33.
UDF_EXPORT char* inputval(const double* x, const char* unit);
