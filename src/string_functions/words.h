// Words, fields and lines of single-byte text. Positions are 0-based byte
// offsets; NULL for any NULL argument.
#pragma once

#include "udf/frame.h"

// Counting and picking words; a nonzero field_mode counts delimiter-separated
// fields (empty ones too) instead of runs of non-delimiter bytes.
UDF_EXPORT ISC_LONG* wordcount(const char* s);
UDF_EXPORT ISC_LONG* r_wordcount(const char* s, const char* delimiters, const ISC_LONG* field_mode);
UDF_EXPORT char* wordnum(const char* s, const ISC_LONG* n, const char* delimiters, const ISC_LONG* field_mode);
UDF_EXPORT char* findnthword(const char* s, const ISC_LONG* n);

// The blank-separated word at a position, and the index of the next word.
UDF_EXPORT char* findword(const char* s, const ISC_LONG* pos);
UDF_EXPORT ISC_LONG* findwordindex(const char* s, const ISC_LONG* pos);
UDF_EXPORT ISC_LONG* findwordindexnull(const char* s, const ISC_LONG* pos);

// A line of at most width bytes from start, the quoted entry "name=..." of a
// list, the domain of an e-mail address.
UDF_EXPORT char* linewrap(const char* s, const ISC_LONG* start, const ISC_LONG* width);
UDF_EXPORT char* stringlistitem(const char* list, const char* name);
UDF_EXPORT char* domainfromemail(const char* address);
