// Text functions on BLOBs: search, count, compare, lines, replacement,
// spreadsheet quoting and cutting. Each reads the BLOB once, as the text of
// intern_blobaspchar: its bytes up to the first NUL, without trailing white
// space. Positions and lengths of the cutting functions count over the BLOB's
// full blob_total_length.
#pragma once

#include "udf/frame.h"

// Position of the first occurrence of pattern in the text: 1-based, 0 when
// absent (b_strpos); the same after both are mapped through StringUpTab
// (b_textpos); 0-based, -1 when absent (blobsubstr). An empty pattern is found
// at the start. NULL for any NULL argument.
UDF_EXPORT ISC_LONG* b_strpos(const char* pattern, const blobcallback* b);
UDF_EXPORT ISC_LONG* b_textpos(const char* pattern, const blobcallback* b);
UDF_EXPORT ISC_LONG* blobsubstr(const blobcallback* b, const char* pattern);

// Runs of bytes other than blank, tab and line feed; line feeds, plus one
// for a last line without one (0 for an empty text). NULL for a NULL BLOB.
UDF_EXPORT ISC_LONG* blobwordcount(const blobcallback* b);
UDF_EXPORT ISC_LONG* bloblinecount(const blobcallback* b);

// b_strcmp: -1, 0 or 1 as the second text sorts before, equal to or after
// the first (unsigned bytes). blobcompare: 1 when the texts are equal, else 0.
// NULL when either BLOB is NULL.
UDF_EXPORT ISC_LONG* b_strcmp(const blobcallback* first, const blobcallback* second);
UDF_EXPORT ISC_LONG* blobcompare(const blobcallback* first, const blobcallback* second);

// Line n (1-based; n <= 1 is the first) without its "\n" or "\r\n"; empty
// beyond the last line. A line longer than any CSTRING is handed over
// over-long (udf::cut_overlong_result), for the engine's truncation error.
UDF_EXPORT char* blobline(const blobcallback* b, const ISC_LONG* n);

// The text after intern_replacestring (first or every occurrence, exact or
// folded case) written into the result BLOB by strblob. A NULL BLOB is an
// empty text; a NULL search text, replacement or flag writes the text
// unchanged. Returns the result BLOB.
UDF_EXPORT BLOBCALLBACK blobreplacestring(const blobcallback* b, const char* find, const char* repl,
                                          const ISC_LONG* all, const ISC_LONG* nocase, BLOBCALLBACK out);

// The text as a quoted spreadsheet field (intern_excelstring). NULL for a
// NULL BLOB.
UDF_EXPORT char* excelblob(const blobcallback* b);

// The length bytes from position (0-based for blobmid, 1-based for
// r_blobmid) of the text buffer, positions and lengths clamped to the BLOB's
// blob_total_length; blobleft and blobright take n bytes from either end of
// that length. The result ends at the first NUL within the cut. Over-long
// results are handed over for the engine's truncation error. NULL for any
// NULL argument.
UDF_EXPORT char* blobmid(const blobcallback* b, const ISC_LONG* pos, const ISC_LONG* len);
UDF_EXPORT char* r_blobmid(const blobcallback* b, const ISC_LONG* pos, const ISC_LONG* len);
UDF_EXPORT char* blobleft(const blobcallback* b, const ISC_LONG* n);
UDF_EXPORT char* blobright(const blobcallback* b, const ISC_LONG* n);

namespace udf::blob {
// The result buffer of blobline: room for the longest line it hands over
// (udf::kOverlongResult bytes) and its NUL.
inline constexpr std::size_t kLineResult = 32768;
static_assert(kLineResult > udf::kOverlongResult);
}  // namespace udf::blob
