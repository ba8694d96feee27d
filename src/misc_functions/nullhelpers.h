// NULL replacement and a conditional with its comparison operator as text.
#pragma once

#include "udf/frame.h"

// a, or b when a is NULL; 0 or the empty string when both are. Never NULL.
UDF_EXPORT double* dnvl(const double* a, const double* b);
UDF_EXPORT ISC_LONG* invl(const ISC_LONG* a, const ISC_LONG* b);
UDF_EXPORT char* snvl(const char* a, const char* b);

// a when x is not NULL, else b; 0 or the empty string for a NULL choice.
UDF_EXPORT double* dnvl2(const char* x, const double* a, const double* b);
UDF_EXPORT ISC_LONG* invl2(const char* x, const ISC_LONG* a, const ISC_LONG* b);
UDF_EXPORT char* snvl2(const char* x, const char* a, const char* b);

// then_text when "a op b" holds (op =, <>, <, >, <=, >= compares bytes; the
// same with an "n" in front compares numbers), else else_text; NULL for any
// NULL argument.
UDF_EXPORT char* aif(const char* a, const char* op, const char* b, const char* then_text, const char* else_text);
