// Phonetic and sort keys of single-byte Latin-1 text. Every result is a new
// buffer for the server; NULL for any NULL argument.
#pragma once

#include "udf/frame.h"

// Phonetic keys of English (soundex) and German (gsoundex) names.
UDF_EXPORT char* soundex(const char* s);
UDF_EXPORT char* gsoundex(const char* s);

// Accent-free upper-case key of at most maxlen bytes, and accent folding.
UDF_EXPORT char* keyup(const char* s, const ISC_LONG* maxlen);
UDF_EXPORT char* collatebr(const char* s);

// The digits (and a leading '+') of a telephone number, the last n places
// shown as '*'.
UDF_EXPORT char* telefonnr(const char* s, const ISC_LONG* n);
