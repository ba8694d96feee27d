// Whole-BLOB reading and text-to-BLOB writing, shared by the BLOB text
// functions and the UTF-8 BLOB functions.
#pragma once

#include <cstddef>

#include "udf/frame.h"

// The whole BLOB as one NUL-terminated string without its trailing white space
// (isspace of the process locale); an empty string for an SQL NULL BLOB.
// flag nonzero: a result buffer for the server (ib_util_malloc); zero: malloc
// memory the caller releases with free(). The buffer is always
// blob_total_length + 1 bytes: behind the NUL it keeps the removed white
// space, then zero bytes. A BLOB with NUL bytes reads as the text before the
// first one. nullptr only when no memory can be had.
UDF_EXPORT char* intern_blobaspchar(const blobcallback* blob, int flag);

// Writes the string without its trailing white space into the result BLOB, as
// one segment or, above 65,535 bytes, as several; a null string writes an
// empty segment. Returns the result BLOB.
UDF_EXPORT BLOBCALLBACK strblob(const char* text, BLOBCALLBACK out);

// SQL functions. The record's segment count, longest segment and total length
// (NULL for an SQL NULL BLOB).
UDF_EXPORT ISC_LONG* blobsegmentcount(const blobcallback* b);
UDF_EXPORT ISC_LONG* blobmaxsegmentlength(const blobcallback* b);
UDF_EXPORT ISC_LONG* blobsize(const blobcallback* b);
// The BLOB as text (intern_blobaspchar with a result buffer for the server);
// NULL for an SQL NULL BLOB.
UDF_EXPORT char* blobaspchar(const blobcallback* b);
// The second BLOB or the text appended to the first, into the result BLOB.
UDF_EXPORT BLOBCALLBACK blobcat(const blobcallback* first, const blobcallback* second, BLOBCALLBACK out);
UDF_EXPORT BLOBCALLBACK blobcatstr(const blobcallback* first, const char* text, BLOBCALLBACK out);

namespace udf::blob {

// The longest segment blob_put_segment and blob_get_segment can carry.
inline constexpr std::size_t kMaxSegment = 65535;

// The number of bytes the record announces; 0 for an SQL NULL BLOB or a
// negative length.
inline std::size_t total_length(const blobcallback* b) {
    return b->blob_handle && b->blob_total_length > 0 ? static_cast<std::size_t>(b->blob_total_length) : 0;
}

// Appends n bytes to the result BLOB: one segment (an empty one for n == 0),
// or consecutive 65,535-byte segments and a shorter last one.
void put_bytes(BLOBCALLBACK out, const char* p, std::size_t n);

}  // namespace udf::blob
