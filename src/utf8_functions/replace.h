// UTF-8 translation, stripping and replacement, on UTF-16 code units.
// New buffers for the server; NULL for any NULL argument (u_blobreplacestring
// always returns its result BLOB).
#pragma once

#include <unicode/umachine.h>

#include "udf/frame.h"

// Every unit of s found in from replaced by the unit at the same position in
// to; NULL when to has fewer units than from.
UDF_EXPORT char* u_convertsymbols(const char* s, const char* from, const char* to);

// 1 when the unit c occurs in the 0-terminated set, else 0.
UDF_EXPORT int u_findchar(UChar c, const UChar* set);
// The units of s that belong to set (flag nonzero) or do not (flag zero).
UDF_EXPORT char* u_strip(const char* s, const char* set, int flag);
UDF_EXPORT char* u_stripstring(const char* s, const char* set);
UDF_EXPORT char* u_stripstringhold(const char* s, const char* set);

// The text with the first (all zero) or every (all nonzero) occurrence of
// search replaced, compared exactly or, with ignore_case nonzero, by default
// case folding; an empty search gives the empty text. A new 0-terminated
// malloc buffer the caller frees; nullptr when no memory can be had.
UDF_EXPORT UChar* intern_u_replacestring(const UChar* text, int text_len, const UChar* search, int search_len,
                                         const UChar* repl, int repl_len, int all, int ignore_case);
UDF_EXPORT char* u_replacestring(const char* s, const char* search, const char* repl, const ISC_LONG* all,
                                 const ISC_LONG* ignore_case);
// The BLOB's text (without trailing white space) after the replacement, into
// the result BLOB. An SQL NULL search, replacement or flag writes the text
// unchanged.
UDF_EXPORT BLOBCALLBACK u_blobreplacestring(const blobcallback* blob, const char* search, const char* repl,
                                            const ISC_LONG* all, const ISC_LONG* ignore_case, BLOBCALLBACK out);
